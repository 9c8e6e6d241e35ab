// What one player does in one step, as the network carries it: the action bits of the step
// input and the player's own held pause and new-round request.
#pragma once

#include <cstdint>

enum PlayerInputFlag : uint8_t {
    INPUT_PAUSE = 1 << 0,
    INPUT_NEW_ROUND = 1 << 1,
};
constexpr uint8_t INPUT_FLAGS_KNOWN = INPUT_PAUSE | INPUT_NEW_ROUND;

struct PlayerInput {
    uint8_t actions = 0; // PlayerAction bits
    uint8_t flags = 0;   // PlayerInputFlag bits
    bool operator==(const PlayerInput&) const = default;
};
