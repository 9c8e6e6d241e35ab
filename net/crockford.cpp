/*
 * Reads a symbol by folding it to upper case, then mapping the look-alike letters, then searching
 * the table.
 */
#include "net/crockford.h"

std::optional<uint8_t> crockfordValue(char symbol) {
    char upper = symbol >= 'a' && symbol <= 'z' ? static_cast<char>(symbol - 'a' + 'A') : symbol;
    if (upper == 'O')
        return 0;
    if (upper == 'I' || upper == 'L')
        return 1;
    for (uint8_t value = 0; value < 32; ++value)
        if (CROCKFORD_SYMBOLS[value] == upper)
            return value;
    return std::nullopt;
}
