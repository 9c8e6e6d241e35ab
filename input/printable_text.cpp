/*
 * Builds the escaped text byte by byte, doubling backslashes so that an escape cannot be confused
 * with the same characters in the input.
 */
#include "input/printable_text.h"

std::string printableText(std::string_view bytes) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (char c : bytes) {
        // Unsigned keeps both digit indices within 0 to 15: 0xE1 becomes \xe1.
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\n')
            text += "\\n";
        else if (c == '\r')
            text += "\\r";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\\')
            text += "\\\\";
        else if (byte >= 0x20 && byte < 0x7F)
            text += c;
        else
            text += {'\\', 'x', DIGITS[byte >> 4], DIGITS[byte & 15]};
    }
    return text;
}
