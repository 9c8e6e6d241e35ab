// Where one player's actions come from instead of the local devices: the computer opponent,
// for instance. A source sees the match as it stands before the step and chooses that step's
// PlayerAction bits.
#pragma once

#include <cstdint>

class PlayerSource {
  public:
    virtual ~PlayerSource() = default;
    virtual uint8_t chooseActions(int player) = 0;
};

// Null gives the player back to the local devices. The source stays the caller's.
void setPlayerSource(int player, PlayerSource* source);
