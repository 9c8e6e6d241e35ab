// What keys and pads say to the menus. Keys: arrows, Return, Escape, digits, '.' and letters
// typed, Backspace (Ctrl+V pastes). Pads: d-pad or left stick to move (held, it repeats), A or
// Start to choose, B back; Back/Select opens and closes the match menu.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "menu/navigator.h"
#include "platform/xinput.h"

std::optional<MenuKey> menuKeyOfVirtualKey(int virtualKey);
// '0' to '9' and '.' for the keys that type them; 0 for any other.
char typedOfVirtualKey(int virtualKey);
// 'A' to 'Z' for the letter keys; 0 for any other.
char letterOfVirtualKey(int virtualKey);

struct PadEvents {
    std::vector<MenuKey> keys;
    bool backButton = false; // Back/Select pressed
};

// Pads read in turn; pressed buttons become events, a held direction repeats.
class MenuPads {
  public:
    // The pads' states as read now, one per user index (null: not connected); now in ms.
    PadEvents read(const XINPUT_GAMEPAD* const pads[XUSER_MAX_COUNT], uint32_t now);
    // Buttons held when the menu opens do nothing until released.
    void holdCurrent(const XINPUT_GAMEPAD* const pads[XUSER_MAX_COUNT]);

  private:
    WORD held = 0;
    uint32_t repeatAt = 0;
};

// Every connected pad's state now (XInputGetState), in pads[]; the pointers in out.
void readPads(XINPUT_GAMEPAD pads[XUSER_MAX_COUNT], const XINPUT_GAMEPAD* out[XUSER_MAX_COUNT]);
