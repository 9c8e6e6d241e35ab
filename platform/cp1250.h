// Texts of the game are code page 1250; the host speaks UTF-8.
#pragma once

#include <string>

// length < 0: up to the terminating zero. Bytes without a character become '?'.
std::string utf8FromCp1250(const char* text, int length = -1);
