/*
 * Packs an invite into 16 bytes, cuts these into 5-bit symbols and adds a check symbol; reading
 * runs the same steps backwards. bytesOf fixes the layout that readInviteCode must mirror: address
 * in bytes 0 to 3, port in 4 and 5, secret from 6 on. parseJoinTarget tries a text as a code first
 * and as an address only when it does not look like a code.
 */
#include "net/invite_code.h"

#include <arpa/inet.h>

#include <vector>

#include "net/crockford.h"
#include "net/net_link.h"

namespace {

constexpr size_t DATA_SYMBOLS = 26; // 130 bits: two zero bits, then the 16 bytes
constexpr size_t CODE_SYMBOLS = DATA_SYMBOLS + 1;
constexpr size_t GROUP = 4;
// A text of this many symbols and dashes, and nothing else, is taken as a code.
constexpr size_t LEAST_CODE_SYMBOLS = 20;

// GF(32) with the polynomial x^5 + x^2 + 1; the check makes sum(symbol[i] * 2^i) zero, which
// a single changed symbol or two swapped ones (fewer than 31 apart) cannot keep.
uint8_t times(uint8_t a, uint8_t b) {
    uint8_t product = 0;
    for (int bit = 0; bit < 5; ++bit) {
        if (b & (1 << bit))
            product ^= a;
        a = static_cast<uint8_t>(a << 1);
        // Bit 5 stands for x^5, which equals x^2 + 1 here. The xor with 0x25 clears it and adds
        // those two terms, so 16 times 2 is 32 ^ 37 = 5.
        if (a & 0x20)
            a ^= 0x25;
    }
    return product;
}

uint8_t weightedSum(const std::vector<uint8_t>& symbols) {
    uint8_t sum = 0, power = 1;
    for (uint8_t symbol : symbols) {
        sum ^= times(symbol, power);
        power = times(power, 2);
    }
    return sum;
}

std::array<uint8_t, 16> bytesOf(const Invite& invite) {
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = invite.address[i];
    // High byte first, whatever the machine's order: port 7777 is 0x1E61 and gives 0x1E, 0x61.
    bytes[4] = static_cast<uint8_t>(invite.port >> 8);
    bytes[5] = static_cast<uint8_t>(invite.port);
    for (size_t i = 0; i < invite.secret.bytes.size(); ++i)
        bytes[6 + i] = invite.secret.bytes[i];
    return bytes;
}

// Bit b of the 130 bits: the two leading ones are zero.
int bitAt(const std::array<uint8_t, 16>& bytes, size_t bit) {
    if (bit < 2)
        return 0;
    bit -= 2;
    return (bytes[bit / 8] >> (7 - bit % 8)) & 1;
}

} // namespace

std::string inviteCode(const Invite& invite) {
    std::array<uint8_t, 16> bytes = bytesOf(invite);
    std::vector<uint8_t> symbols;
    for (size_t symbol = 0; symbol < DATA_SYMBOLS; ++symbol) {
        uint8_t value = 0;
        // The earliest bit becomes the symbol's highest. Symbol 0 holds the two zero bits and the
        // top three of the first address byte, so 192 (11000000) gives 00110, the symbol 6.
        for (size_t bit = symbol * 5; bit < symbol * 5 + 5; ++bit)
            value = static_cast<uint8_t>(value << 1 | bitAt(bytes, bit));
        symbols.push_back(value);
    }
    // check * 2^26 must equal the sum so far; 2^-26 is 2^5 in this field.
    uint8_t power5 = 1;
    for (int i = 0; i < 5; ++i)
        power5 = times(power5, 2);
    // Adding is xor in this field, so a check whose weighted term equals the sum cancels it to
    // zero, as readInviteCode demands.
    symbols.push_back(times(weightedSum(symbols), power5));
    std::string code;
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (i > 0 && i % GROUP == 0)
            code += '-';
        code += crockfordSymbol(symbols[i]);
    }
    return code;
}

InviteReading readInviteCode(const std::string& text, Invite& invite) {
    std::vector<uint8_t> symbols;
    for (char c : text) {
        if (c == '-' || c == ' ')
            continue;
        std::optional<uint8_t> value = crockfordValue(c);
        if (!value)
            return InviteReading::NOT_A_CODE;
        symbols.push_back(*value);
    }
    if (symbols.size() < LEAST_CODE_SYMBOLS)
        return InviteReading::NOT_A_CODE;
    // 0x18 covers the top two bits of the first symbol, the padding that inviteCode leaves zero. A
    // text of 20 or more symbols with the wrong count also counts as mistyped, not as an address.
    if (symbols.size() != CODE_SYMBOLS || weightedSum(symbols) != 0 || (symbols[0] & 0x18))
        return InviteReading::MISTYPED;
    std::array<uint8_t, 16> bytes{};
    // Starts behind the two padding bits. Bit 2 is the bit worth 4 in symbol 0 and lands in the
    // top bit of byte 0.
    for (size_t bit = 2; bit < DATA_SYMBOLS * 5; ++bit)
        if ((symbols[bit / 5] >> (4 - bit % 5)) & 1)
            bytes[(bit - 2) / 8] |= static_cast<uint8_t>(0x80 >> ((bit - 2) % 8));
    Invite read;
    for (size_t i = 0; i < 4; ++i)
        read.address[i] = bytes[i];
    read.port = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    for (size_t i = 0; i < read.secret.bytes.size(); ++i)
        read.secret.bytes[i] = bytes[6 + i];
    // No one can join at port 0, so it is refused even when the check agrees. The caller's invite
    // is written only after this last test, and keeps its old value on every failure.
    if (read.port == 0)
        return InviteReading::MISTYPED;
    invite = read;
    return InviteReading::CODE;
}

std::optional<std::array<uint8_t, 4>> dottedAddress(const std::string& text) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1)
        return std::nullopt;
    std::array<uint8_t, 4> bytes{};
    // inet_pton stores the address in network order, so its bytes in memory already stand in the
    // order written.
    const auto* raw = reinterpret_cast<const uint8_t*>(&address.s_addr);
    for (size_t i = 0; i < 4; ++i)
        bytes[i] = raw[i];
    return bytes;
}

std::string dottedText(const std::array<uint8_t, 4>& address) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." +
           std::to_string(address[2]) + "." + std::to_string(address[3]);
}

bool parseJoinTarget(const std::string& text, uint16_t defaultPort, JoinTarget& target,
                     std::string& error) {
    Invite invite;
    switch (readInviteCode(text, invite)) {
    case InviteReading::CODE:
        target = {dottedText(invite.address), invite.port, invite.secret};
        return true;
    case InviteReading::MISTYPED:
        error = "the invite code '" + text + "' is mistyped: its check does not agree";
        return false;
    case InviteReading::NOT_A_CODE:
        break;
    }
    // The target may still hold the secret of an earlier code, which must not go with a plain
    // address.
    target.secret.reset();
    if (!parseAddress(text, defaultPort, target.address, target.port)) {
        error = "'" + text +
                "' is not an ADDRESS, ADDRESS:PORT (a port from 1 to 65535) or an invite code";
        return false;
    }
    return true;
}
