/*
 * Makes a match's random secret and turns it into a phrase people can read out, and back again.
 * The secret's 10 bytes are 80 bits, which fill 16 letters of 5 bits exactly, so no padding is
 * needed. Writing and reading both take the bits highest first, and must keep the same order for a
 * phrase to give back its secret.
 */
#include "net/match_secret.h"

#include <sodium.h>

#include <cctype>
#include <cstdlib>

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kLetters = 16;

// Crockford's reading: I and L are 1, O is 0, U is not a letter of the alphabet.
int letterValue(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'I' || c == 'L')
        return 1;
    if (c == 'O')
        return 0;
    for (int i = 0; i < 32; ++i)
        if (kAlphabet[i] == c)
            return i;
    return -1;
}

} // namespace

MatchSecret makeMatchSecret() {
    // Calling sodium_init again is harmless: it returns 1 when already done, and only a negative
    // value is a failure. The program stops then, as no secret can be drawn.
    if (sodium_init() < 0)
        std::abort();
    MatchSecret secret;
    randombytes_buf(secret.bytes.data(), secret.bytes.size());
    return secret;
}

std::string passPhrase(const MatchSecret& secret) {
    std::string text;
    for (int letter = 0; letter < kLetters; ++letter) {
        if (letter > 0 && letter % 4 == 0)
            text += '-';
        int value = 0;
        for (int bit = 0; bit < 5; ++bit) {
            // Letters straddle bytes: letter 1 takes bits 5 to 9, the last three of byte 0 and the
            // first two of byte 1.
            const int index = letter * 5 + bit;
            const int byteBit = (secret.bytes[index / 8] >> (7 - index % 8)) & 1;
            value = value << 1 | byteBit;
        }
        text += kAlphabet[value];
    }
    return text;
}

std::optional<MatchSecret> readPassPhrase(const std::string& text) {
    MatchSecret secret;
    int letters = 0;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u)) {
            if (std::isspace(u) || std::ispunct(u))
                continue;
            return std::nullopt;
        }
        const int value = letterValue(c);
        // A 17th letter is refused here, before its bits would land past the end of the array.
        if (value < 0 || letters == kLetters)
            return std::nullopt;
        for (int bit = 0; bit < 5; ++bit) {
            const int index = letters * 5 + bit;
            // Only ones are written, which relies on the secret starting out all zero.
            if ((value >> (4 - bit)) & 1)
                secret.bytes[index / 8] |= static_cast<unsigned char>(0x80 >> (index % 8));
        }
        ++letters;
    }
    if (letters != kLetters)
        return std::nullopt;
    return secret;
}
