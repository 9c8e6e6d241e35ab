/*
 * Turns an SDL key into a virtual-key code by trying four sources in order, the first match
 * winning: the table of positions, the letter or digit typed, the comma and period, and last the
 * letter or digit printed at that place on a US keyboard. The order matters: on a French layout
 * the key at the US M place types a comma, and it must give VK_OEM_COMMA before its place can name
 * it M.
 */
#include "platform/key_translation.h"

#include <algorithm>
#include <iterator>

#include "platform/win32.h"

namespace {

struct ScancodeKey {
    SDL_Scancode scancode;
    UINT virtualKey;
};

// Each scancode appears once, so the order of entries is free, while several may share a code, as
// both Enter keys do.
constexpr ScancodeKey POSITIONAL_KEYS[] = {
    {SDL_SCANCODE_LEFT, VK_LEFT},         {SDL_SCANCODE_UP, VK_UP},
    {SDL_SCANCODE_RIGHT, VK_RIGHT},       {SDL_SCANCODE_DOWN, VK_DOWN},
    {SDL_SCANCODE_LCTRL, VK_CONTROL},     {SDL_SCANCODE_RCTRL, VK_CONTROL},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT},      {SDL_SCANCODE_RSHIFT, VK_SHIFT},
    {SDL_SCANCODE_LALT, VK_MENU},         {SDL_SCANCODE_RALT, VK_MENU},
    {SDL_SCANCODE_TAB, VK_TAB},           {SDL_SCANCODE_SPACE, VK_SPACE},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE},     {SDL_SCANCODE_RETURN, VK_RETURN},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN},   {SDL_SCANCODE_BACKSPACE, VK_BACK},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0},      {SDL_SCANCODE_KP_1, VK_NUMPAD1},
    {SDL_SCANCODE_KP_2, VK_NUMPAD2},      {SDL_SCANCODE_KP_3, VK_NUMPAD3},
    {SDL_SCANCODE_KP_4, VK_NUMPAD4},      {SDL_SCANCODE_KP_5, VK_NUMPAD5},
    {SDL_SCANCODE_KP_6, VK_NUMPAD6},      {SDL_SCANCODE_KP_7, VK_NUMPAD7},
    {SDL_SCANCODE_KP_8, VK_NUMPAD8},      {SDL_SCANCODE_KP_9, VK_NUMPAD9},
    {SDL_SCANCODE_F12, VK_F12},           {SDL_SCANCODE_HOME, VK_HOME},
    {SDL_SCANCODE_END, VK_END},           {SDL_SCANCODE_PAGEUP, VK_PRIOR},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT},     {SDL_SCANCODE_F10, VK_F10},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
};

// Keys named by the character they type.
constexpr struct {
    SDL_Keycode key;
    UINT virtualKey;
} CHARACTER_KEYS[] = {{SDLK_COMMA, VK_OEM_COMMA}, {SDLK_PERIOD, VK_OEM_PERIOD}};

// Letter codes are the capital's ASCII value, while SDL names keys by the small letter: SDLK_c is
// 2 past SDLK_a and gives 'C'. 0 means no match.
UINT letterOrDigit(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + static_cast<UINT>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + static_cast<UINT>(key - SDLK_0);
    return 0;
}

// SDL numbers the digit row 1 to 9 and then 0, so 0 cannot join the range and is tested alone.
UINT letterOrDigitAt(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + static_cast<UINT>(scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + static_cast<UINT>(scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

} // namespace

UINT virtualKeyOf(const SDL_Keysym& key) {
    auto found =
        std::find_if(std::begin(POSITIONAL_KEYS), std::end(POSITIONAL_KEYS),
                     [&](const ScancodeKey& entry) { return entry.scancode == key.scancode; });
    if (found != std::end(POSITIONAL_KEYS))
        return found->virtualKey;
    // A French layout shows the difference from places: the key at the US Q place types a, and
    // gives 'A'. Its unshifted digit row types no digits, so most of those keys fall through to
    // their place.
    if (UINT code = letterOrDigit(key.sym))
        return code;
    for (const auto& entry : CHARACTER_KEYS)
        if (entry.key == key.sym)
            return entry.virtualKey;
    // A layout without Latin letters there: the key's place names it.
    return letterOrDigitAt(key.scancode);
}
