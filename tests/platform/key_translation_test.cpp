#include "platform/key_translation.h"

#include <gtest/gtest.h>

#include "platform/win32.h"

namespace {

struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    UINT virtualKey;
};

// The keypad keys report cursor keys while Num Lock is off; their place decides.
const KeyCase KEY_CASES[] = {
    {"Keypad7NumLockOn", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, VK_NUMPAD7},
    {"Keypad7NumLockOff", SDL_SCANCODE_KP_7, SDLK_HOME, KMOD_NONE, VK_NUMPAD7},
    {"Keypad9NumLockOff", SDL_SCANCODE_KP_9, SDLK_PAGEUP, KMOD_NONE, VK_NUMPAD9},
    {"Keypad0NumLockOn", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, VK_NUMPAD0},
    {"Keypad0NumLockOff", SDL_SCANCODE_KP_0, SDLK_INSERT, KMOD_NONE, VK_NUMPAD0},
    {"LeftCtrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, VK_CONTROL},
    {"RightCtrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, VK_CONTROL},
    {"Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, VK_UP},
    {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, VK_DOWN},
    {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, VK_LEFT},
    {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, VK_RIGHT},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, VK_TAB},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, VK_SPACE},
    {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, VK_ESCAPE},
    {"LetterW", SDL_SCANCODE_W, SDLK_w, KMOD_NONE, 'W'},
    {"ShiftedLetterIsStillUpperCase", SDL_SCANCODE_Q, SDLK_q, KMOD_LSHIFT, 'Q'},
    // A QWERTZ layout: the key at Z's place is Y, and letters follow the layout.
    {"LetterByLayout", SDL_SCANCODE_Z, SDLK_y, KMOD_NONE, 'Y'},
    // A Cyrillic layout: the key has no Latin letter, so its place names it.
    {"LetterByPlaceWithoutLatinLayout", SDL_SCANCODE_E, 0x0443, KMOD_NONE, 'E'},
    // The Czech top row gives accented letters and '+' for the digits.
    {"DigitByPlace", SDL_SCANCODE_1, SDLK_PLUS, KMOD_NONE, '1'},
    {"DigitZeroByPlace", SDL_SCANCODE_0, 0x00E9, KMOD_NONE, '0'},
    {"KeyWithoutCode", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0},
    // The replay's keys.
    {"Home", SDL_SCANCODE_HOME, SDLK_HOME, KMOD_NONE, VK_HOME},
    {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NONE, VK_END},
    {"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_NONE, VK_PRIOR},
    {"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, VK_NEXT},
    {"Comma", SDL_SCANCODE_COMMA, SDLK_COMMA, KMOD_NONE, VK_OEM_COMMA},
    {"Period", SDL_SCANCODE_PERIOD, SDLK_PERIOD, KMOD_NONE, VK_OEM_PERIOD},
    // A layout with the comma elsewhere: the character decides, not the place.
    {"CommaByLayout", SDL_SCANCODE_M, SDLK_COMMA, KMOD_NONE, VK_OEM_COMMA},
};

void PrintTo(const KeyCase& key, std::ostream* out) {
    *out << key.name;
}

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

} // namespace

TEST_P(KeyTranslation, GivesTheVirtualKey) {
    const KeyCase& key = GetParam();
    SDL_Keysym keysym = {key.scancode, key.sym, key.mod, 0};
    EXPECT_EQ(virtualKeyOf(keysym), key.virtualKey);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(KEY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });
