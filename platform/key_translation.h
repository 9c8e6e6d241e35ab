// Inside the layer: the virtual-key code of an SDL key.
#pragma once

#include <SDL.h>

#include "platform/win32_types.h"

// Letters and digits follow the keyboard layout, as on Windows; every other key is taken by
// its position, so the numeric keypad gives VK_NUMPAD* whatever Num Lock says, and either
// Ctrl (Shift, Alt) gives the one code. 0 for a key without a code.
UINT virtualKeyOf(const SDL_Keysym& key);
