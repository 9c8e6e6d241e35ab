/*
 * Holds the key bound to each player's action and translates between keys and their names. The
 * table starts empty and takes the game's own keys at the first read or change, so no set-up call
 * is needed. An index out of range reads as key 0 and is ignored when binding.
 */
#include "input/key_bindings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

int bindings[PLAYER_COUNT][ACTIONS_PER_PLAYER] = {};
bool bound = false;

void ensureBound() {
    if (bound)
        return;
    bound = true;
    resetKeyBindings();
}

bool validAction(int player, int actionIndex) {
    return player >= 0 && player < PLAYER_COUNT && actionIndex >= 0 &&
           actionIndex < ACTIONS_PER_PLAYER;
}

struct NamedKey {
    const char* name;
    int key;
};

// Both lookups take the first match, so a name or a key should stand here once.
constexpr NamedKey NAMED_KEYS[] = {
    {"Up", VK_UP},           {"Down", VK_DOWN},
    {"Left", VK_LEFT},       {"Right", VK_RIGHT},
    {"Ctrl", VK_CONTROL},    {"Shift", VK_SHIFT},
    {"Alt", VK_MENU},        {"Tab", VK_TAB},
    {"Backspace", VK_BACK},  {"Numpad0", VK_NUMPAD0},
    {"Numpad1", VK_NUMPAD1}, {"Numpad2", VK_NUMPAD2},
    {"Numpad3", VK_NUMPAD3}, {"Numpad4", VK_NUMPAD4},
    {"Numpad5", VK_NUMPAD5}, {"Numpad6", VK_NUMPAD6},
    {"Numpad7", VK_NUMPAD7}, {"Numpad8", VK_NUMPAD8},
    {"Numpad9", VK_NUMPAD9}, {"MouseRight", RIGHT_BUTTON},
};

// Letters and digits are their own names, as their key codes are their characters.
constexpr char SINGLE_NAMES[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool sameLetters(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal would otherwise read past the end of a
    // shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // toupper is undefined for negative values, which a plain char may hold, hence the
               // casts.
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

int boundKey(int player, int actionIndex) {
    ensureBound();
    return validAction(player, actionIndex) ? bindings[player][actionIndex] : 0;
}

void bindKey(int player, int actionIndex, int key) {
    ensureBound();
    if (validAction(player, actionIndex))
        bindings[player][actionIndex] = key;
}

void resetKeyBindings() {
    bound = true;
    for (int player = 0; player < PLAYER_COUNT; ++player)
        for (int action = 0; action < ACTIONS_PER_PLAYER; ++action)
            bindings[player][action] = ACTION_KEYS[player][action].key;
}

std::optional<int> keyOfName(std::string_view name) {
    if (name.size() == 1) {
        // The capital is also the key code: "w" gives 'W'.
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if (std::string_view(SINGLE_NAMES).find(upper) != std::string_view::npos)
            return upper;
        // The names in NAMED_KEYS are longer than one character, so there is nothing more to
        // search.
        return std::nullopt;
    }
    for (const NamedKey& named : NAMED_KEYS)
        if (sameLetters(name, named.name))
            return named.key;
    return std::nullopt;
}

std::string_view nameOfKey(int key) {
    std::string_view singles(SINGLE_NAMES);
    // The range is checked before the cast, which could cut a larger number down to a letter's
    // code. VK_NUMPAD1 is 97, the character 'a', but the list has capitals only, so it goes on to
    // the named keys.
    if (key > 0 && key < 128 && singles.find(static_cast<char>(key)) != std::string_view::npos)
        return singles.substr(singles.find(static_cast<char>(key)), 1);
    for (const NamedKey& named : NAMED_KEYS)
        if (named.key == key)
            return named.name;
    return {};
}
