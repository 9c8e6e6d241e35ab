// What the rollback session needs of a game: save and load its whole state, advance it one
// step with both players' inputs, and digest it.
#pragma once

#include <cstdint>
#include <vector>

#include "net/player_input.h"

constexpr int SESSION_PLAYERS = 2;

class RollbackGame {
  public:
    virtual ~RollbackGame() = default;
    virtual void saveState(std::vector<unsigned char>& state) = 0;
    virtual void loadState(const std::vector<unsigned char>& state) = 0;
    // again: the step was simulated before and is simulated once more after a correction.
    virtual void advanceStep(uint32_t step, const PlayerInput (&inputs)[SESSION_PLAYERS],
                             bool again) = 0;
    virtual uint64_t stateDigest() = 0;
    // The digest the state saved in these bytes had: stateDigest() of it. By default the
    // bytes are loaded to digest them and the present state put back; a game whose digest is
    // a hash of its saved bytes hashes them at once.
    virtual uint64_t savedStateDigest(const std::vector<unsigned char>& state) {
        std::vector<unsigned char> present;
        saveState(present);
        loadState(state);
        uint64_t digest = stateDigest();
        loadState(present);
        return digest;
    }
    // Around a correction: the state of fromStep was loaded, the steps up to the present follow.
    virtual void correctionStarted(uint32_t fromStep) { (void)fromStep; }
    virtual void correctionEnded() {}
};
