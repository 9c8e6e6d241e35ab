// The words of a settings line, as the reader and the menu's editor of the file take them:
// trimmed of blanks and carriage returns, names compared in any letter case.
#pragma once

#include <string_view>

std::string_view trimmed(std::string_view text);
bool sameLetters(std::string_view a, std::string_view b);
