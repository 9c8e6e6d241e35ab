/*
 * Translates virtual keys and pad states into the menu's few keys and typed characters. readPads
 * fetches the pads, and MenuPads merges them into one set of buttons and compares it with the last
 * reading, so a held button gives one key while a held direction repeats. For this the readings
 * must come regularly and with a rising clock.
 */
#include "menu/menu_input.h"

#include "platform/win32.h"

namespace {

// A held direction first repeats after this long, then this often.
constexpr uint32_t FIRST_REPEAT_MS = 400;
constexpr uint32_t REPEAT_MS = 150;

constexpr WORD DIRECTIONS = XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_DOWN |
                            XINPUT_GAMEPAD_DPAD_LEFT | XINPUT_GAMEPAD_DPAD_RIGHT;

struct ButtonKey {
    WORD button;
    MenuKey key;
};

// Keys pressed in the same reading are reported in this order.
constexpr ButtonKey BUTTON_KEYS[] = {
    {XINPUT_GAMEPAD_DPAD_UP, MenuKey::Up},     {XINPUT_GAMEPAD_DPAD_DOWN, MenuKey::Down},
    {XINPUT_GAMEPAD_DPAD_LEFT, MenuKey::Left}, {XINPUT_GAMEPAD_DPAD_RIGHT, MenuKey::Right},
    {XINPUT_GAMEPAD_A, MenuKey::Accept},       {XINPUT_GAMEPAD_START, MenuKey::Accept},
    {XINPUT_GAMEPAD_B, MenuKey::Back},
};

// The pad's buttons with the left stick pushed beyond its dead zone read as the d-pad.
WORD buttonsOf(const XINPUT_GAMEPAD& pad) {
    WORD buttons = pad.wButtons;
    // Twice XInput's usual dead zone, 15698 of 32767, so that a slight push does not move the
    // focus.
    const int zone = XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE * 2;
    if (pad.sThumbLY > zone)
        buttons |= XINPUT_GAMEPAD_DPAD_UP;
    if (pad.sThumbLY < -zone)
        buttons |= XINPUT_GAMEPAD_DPAD_DOWN;
    if (pad.sThumbLX < -zone)
        buttons |= XINPUT_GAMEPAD_DPAD_LEFT;
    if (pad.sThumbLX > zone)
        buttons |= XINPUT_GAMEPAD_DPAD_RIGHT;
    return buttons;
}

// The pads act as one: a button held on one hides the same button's press on another.
WORD allButtons(const XINPUT_GAMEPAD* const pads[XUSER_MAX_COUNT]) {
    WORD buttons = 0;
    for (int i = 0; i < XUSER_MAX_COUNT; ++i)
        if (pads[i])
            buttons |= buttonsOf(*pads[i]);
    return buttons;
}

} // namespace

std::optional<MenuKey> menuKeyOfVirtualKey(int virtualKey) {
    switch (virtualKey) {
    case VK_UP:
        return MenuKey::Up;
    case VK_DOWN:
        return MenuKey::Down;
    case VK_LEFT:
        return MenuKey::Left;
    case VK_RIGHT:
        return MenuKey::Right;
    case VK_RETURN:
        return MenuKey::Accept;
    case VK_ESCAPE:
        return MenuKey::Back;
    default:
        return std::nullopt;
    }
}

char typedOfVirtualKey(int virtualKey) {
    // The codes of the digit keys are the digits' own characters, so they need no conversion; the
    // number pad's are shifted.
    if (virtualKey >= '0' && virtualKey <= '9')
        return static_cast<char>(virtualKey);
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return static_cast<char>('0' + virtualKey - VK_NUMPAD0);
    if (virtualKey == VK_OEM_PERIOD || virtualKey == VK_DECIMAL)
        return '.';
    return 0;
}

char letterOfVirtualKey(int virtualKey) {
    return virtualKey >= 'A' && virtualKey <= 'Z' ? static_cast<char>(virtualKey) : 0;
}

void MenuPads::holdCurrent(const XINPUT_GAMEPAD* const pads[XUSER_MAX_COUNT]) {
    held = allButtons(pads);
}

PadEvents MenuPads::read(const XINPUT_GAMEPAD* const pads[XUSER_MAX_COUNT], uint32_t now) {
    WORD buttons = allButtons(pads);
    WORD pressed = buttons & ~held;
    PadEvents events;
    WORD direction = buttons & DIRECTIONS;
    // A new direction starts the long wait afresh. Pressed at 1000 and held, it repeats at 1400
    // and then at 1550, given readings at those times.
    if (pressed & DIRECTIONS) {
        repeatAt = now + FIRST_REPEAT_MS;
    } else if (direction && (held & direction) == direction && now >= repeatAt) {
        pressed |= direction;
        repeatAt = now + REPEAT_MS;
    }
    for (const ButtonKey& entry : BUTTON_KEYS)
        if (pressed & entry.button)
            events.keys.push_back(entry.key);
    events.backButton = (pressed & XINPUT_GAMEPAD_BACK) != 0;
    // Stored last, since the presses and repeats above are told from the reading before.
    held = buttons;
    return events;
}

// An unconnected pad gives null. The other pointers lead into the caller's own array, which must
// live as long as they are used.
void readPads(XINPUT_GAMEPAD pads[XUSER_MAX_COUNT], const XINPUT_GAMEPAD* out[XUSER_MAX_COUNT]) {
    for (DWORD i = 0; i < XUSER_MAX_COUNT; ++i) {
        XINPUT_STATE state = {};
        out[i] = nullptr;
        if (XInputGetState(i, &state) == ERROR_SUCCESS) {
            pads[i] = state.Gamepad;
            out[i] = &pads[i];
        }
    }
}
