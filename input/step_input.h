// One step's input as a value: eight actions for each player, the match's pause and the
// game clock the step runs to. Local devices, a recording, the network and the computer
// opponent all produce it; it reaches the match rules through the key table and the mouse
// button flag they already read.
#pragma once

#include <cstdint>

// Player 0 drives tank 1 (right; arrows, numpad, right mouse button), player 1 tank 2
// (left; letter keys, Ctrl, Tab).
constexpr int PLAYER_COUNT = 2;

enum PlayerAction : uint8_t {
    ACTION_FORWARD = 1 << 0,
    ACTION_BACKWARD = 1 << 1,
    ACTION_TURN_LEFT = 1 << 2,
    ACTION_TURN_RIGHT = 1 << 3,
    ACTION_TURRET_LEFT = 1 << 4,
    ACTION_TURRET_RIGHT = 1 << 5,
    ACTION_CENTRE = 1 << 6,
    ACTION_FIRE = 1 << 7,
};

// The most game time one step may span. A clock further ahead of the match's (the display
// lost while the game was away from the focus) runs the match only this far: the absence does
// not become game time, and no step's shells, smoke and sub-steps grow with its length.
constexpr float MAX_STEP_MILLISECONDS = 250;
// Fire held through a pause fires the pause's shells at once in the first step after it, of
// at most this much of the pause (100 shells a tank), however long it was.
constexpr float MAX_FIRE_CATCH_UP_SECONDS = 60;

struct StepInput {
    uint8_t actions[PLAYER_COUNT] = {}; // PlayerAction bits
    uint8_t pause = 0;                  // the match's pause, held
    uint8_t newRound = 0;               // starts the next round before this step (after a wreck)
    float clock = 0;                    // the game clock in milliseconds the step updates to
};
