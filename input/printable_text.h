// Text from a file shown on the terminal or in a message box: its bytes outside printable
// ASCII written as escapes, so that it can neither move the cursor, nor set the terminal's
// title, nor begin a line of its own.
#pragma once

#include <string>
#include <string_view>

// \n, \r, \t and \\ as in C, other bytes outside 0x20..0x7E as \xNN.
std::string printableText(std::string_view bytes);
