// Where each player's actions live in the key table: the keys the match rules read.
#pragma once

#include "input/step_input.h"
#include "platform/win32.h"

// The right mouse button, which is tank 1's fire, in place of a key.
constexpr int RIGHT_BUTTON = -1;

struct ActionKey {
    uint8_t action;
    int key;
};

constexpr int ACTIONS_PER_PLAYER = 8;

constexpr ActionKey ACTION_KEYS[PLAYER_COUNT][ACTIONS_PER_PLAYER] = {
    {{ACTION_FORWARD, VK_UP},
     {ACTION_BACKWARD, VK_DOWN},
     {ACTION_TURN_LEFT, VK_LEFT},
     {ACTION_TURN_RIGHT, VK_RIGHT},
     {ACTION_TURRET_LEFT, VK_NUMPAD7},
     {ACTION_TURRET_RIGHT, VK_NUMPAD9},
     {ACTION_CENTRE, VK_NUMPAD0},
     {ACTION_FIRE, RIGHT_BUTTON}},
    {{ACTION_FORWARD, 'W'},
     {ACTION_BACKWARD, 'S'},
     {ACTION_TURN_LEFT, 'A'},
     {ACTION_TURN_RIGHT, 'D'},
     {ACTION_TURRET_LEFT, 'Q'},
     {ACTION_TURRET_RIGHT, 'E'},
     {ACTION_CENTRE, VK_TAB},
     {ACTION_FIRE, VK_CONTROL}},
};

constexpr int PAUSE_KEY = VK_SPACE;
constexpr int NEXT_ROUND_KEY = VK_RETURN;
