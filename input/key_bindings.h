// The keys each player's actions are read from, which the settings may change. The match rules
// go on reading their own keys (input/action_keys.h): the binding only decides which key the
// keyboard's step input takes each action from.
#pragma once

#include <optional>
#include <string_view>

#include "input/action_keys.h"

// The key of a player's action (index in the order of ACTION_KEYS); RIGHT_BUTTON for the right
// mouse button.
int boundKey(int player, int actionIndex);
void bindKey(int player, int actionIndex, int key);
// Every action back to the game's own keys.
void resetKeyBindings();

// Key names as the settings file writes them: letters and digits, Up, Down, Left, Right,
// Ctrl, Shift, Alt, Tab, Backspace, Numpad0 to Numpad9, and MouseRight. Escape, Space, Return
// and F12 are kept for the game and have no name here. Names are read without regard to case.
std::optional<int> keyOfName(std::string_view name);
// The name of a key that keyOfName reads; empty for any other.
std::string_view nameOfKey(int key);
