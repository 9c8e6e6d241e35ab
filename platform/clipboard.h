// The desktop's clipboard, for texts of the game (code page 1250).
#pragma once

#include <string>

// False when the clipboard cannot be had (no display).
bool setClipboardText(const char* text);
// The clipboard's text, its characters outside printable ASCII left out; empty when there is
// none.
std::string clipboardText();
