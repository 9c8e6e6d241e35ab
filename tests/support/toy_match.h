// A small deterministic game for the rollback session: two walkers on a line and a random
// generator their actions stir, so that any input given at a wrong step changes every digest
// after it. It records what the session asked of it.
#pragma once

#include <cstdint>
#include <vector>

#include "net/rollback_game.h"

namespace toy {

struct State {
    int32_t position[SESSION_PLAYERS] = {0, 100};
    uint32_t random = 12345;
    uint32_t steps = 0;
    int32_t hits = 0;
};

class ToyMatch : public RollbackGame {
  public:
    void saveState(std::vector<unsigned char>& bytes) override;
    void loadState(const std::vector<unsigned char>& bytes) override;
    void advanceStep(uint32_t step, const PlayerInput (&inputs)[SESSION_PLAYERS],
                     bool again) override;
    uint64_t stateDigest() override;
    void correctionStarted(uint32_t fromStep) override { corrections.push_back(fromStep); }

    State state;
    // From this step on, this side's state drifts (a divergence on purpose); never by default.
    uint32_t driftFrom = UINT32_MAX;
    struct Advance {
        uint32_t step;
        PlayerInput inputs[SESSION_PLAYERS];
        bool again;
    };
    std::vector<Advance> advances;
    std::vector<uint32_t> corrections; // the step loaded for each correction
    uint32_t digestsTaken = 0;
};

// A player's scripted input: held for a few steps, then another, the same on every run.
PlayerInput scriptedInput(int player, uint32_t step);

// The digests after each step of a match played straight through with the scripted inputs.
std::vector<uint64_t> straightDigests(uint32_t steps);

} // namespace toy
