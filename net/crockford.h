// Crockford's base32 symbols: digits and letters without I, L, O and U. Reading takes either
// letter case, and I and L as 1, O as 0, as people mistype them.
#pragma once

#include <cstdint>
#include <optional>

constexpr char CROCKFORD_SYMBOLS[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

inline char crockfordSymbol(unsigned value) {
    return CROCKFORD_SYMBOLS[value & 31];
}

// The value 0 to 31 of a symbol; nothing for any other character.
std::optional<uint8_t> crockfordValue(char symbol);
