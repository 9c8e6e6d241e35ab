// The settings file changed in place: a setting's line gets its new value, every other line
// (comments, blank lines, settings the menu does not show, lines it cannot read) stays as it was.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The text with each named setting's value: the first line that sets it is rewritten (its name
// as it was written kept), a later one setting it again is left out; a setting the text lacks
// is added at the end.
std::string withSettings(const std::string& text,
                         const std::vector<std::pair<std::string, std::string>>& settings);
