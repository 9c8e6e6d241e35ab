#include "net/match_secret.h"

#include <sys/random.h>

#include <cstdlib>

#include "net/crockford.h"

namespace {

constexpr size_t PHRASE_SYMBOLS = 16; // 80 bits, five to a symbol

} // namespace

MatchSecret makeMatchSecret() {
    MatchSecret secret;
    size_t filled = 0;
    while (filled < secret.bytes.size()) {
        ssize_t got = getrandom(secret.bytes.data() + filled, secret.bytes.size() - filled, 0);
        if (got < 0)
            std::abort(); // the kernel's generator is there on every system the game runs on
        filled += static_cast<size_t>(got);
    }
    return secret;
}

std::string passPhrase(const MatchSecret& secret) {
    std::string phrase;
    for (size_t symbol = 0; symbol < PHRASE_SYMBOLS; ++symbol) {
        if (symbol > 0 && symbol % 4 == 0)
            phrase += '-';
        unsigned value = 0;
        for (size_t bit = symbol * 5; bit < symbol * 5 + 5; ++bit)
            value = value << 1 | ((secret.bytes[bit / 8] >> (7 - bit % 8)) & 1);
        phrase += crockfordSymbol(value);
    }
    return phrase;
}

std::optional<MatchSecret> readPassPhrase(const std::string& text) {
    MatchSecret secret;
    size_t symbols = 0;
    for (char c : text) {
        std::optional<uint8_t> value = crockfordValue(c);
        if (!value) {
            bool separator = c == '-' || c == ' ' || c == '.' || c == '_' || c == '/';
            if (!separator)
                return std::nullopt;
            continue;
        }
        if (symbols == PHRASE_SYMBOLS)
            return std::nullopt;
        for (int bit = 4; bit >= 0; --bit) {
            size_t at = symbols * 5 + static_cast<size_t>(4 - bit);
            if ((*value >> bit) & 1)
                secret.bytes[at / 8] |= static_cast<unsigned char>(0x80 >> (at % 8));
        }
        symbols += 1;
    }
    if (symbols != PHRASE_SYMBOLS)
        return std::nullopt;
    return secret;
}
