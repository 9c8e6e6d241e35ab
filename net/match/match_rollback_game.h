// The duel's match as the rollback session's game: its state saved and loaded in memory
// without the cosmetic particles (a correction holds the old ones and makes the new ones
// again), one step run through advanceMatch with both players' inputs at the step's clock,
// and its sounds admitted once per step through the sound gate. The digest is of the state
// without the particles.
#pragma once

#include "input/step_input.h"
#include "net/rollback_game.h"
#include "net/sound_ledger.h"
#include "platform/d3d.h"

constexpr float NETWORK_STEP_MS = 25;

// The step input of a network step: the clock counts from the match's start.
StepInput networkStepInput(uint32_t step, const PlayerInput (&inputs)[SESSION_PLAYERS]);

class MatchRollbackGame : public RollbackGame {
  public:
    MatchRollbackGame();
    ~MatchRollbackGame() override;
    MatchRollbackGame(const MatchRollbackGame&) = delete;
    MatchRollbackGame& operator=(const MatchRollbackGame&) = delete;

    // The device the frame's steps run on.
    void setDevice(IDirect3DDevice7* device) { device_ = device; }
    // From this step on the state is pushed off its course each time the step is simulated
    // (the tests' way of making the two sides differ); never by default.
    void driftFrom(uint32_t step) { driftFrom_ = step; }

    void saveState(std::vector<unsigned char>& state) override;
    void loadState(const std::vector<unsigned char>& state) override;
    void advanceStep(uint32_t step, const PlayerInput (&inputs)[SESSION_PLAYERS],
                     bool again) override;
    uint64_t stateDigest() override;
    uint64_t savedStateDigest(const std::vector<unsigned char>& state) override;
    void correctionStarted(uint32_t fromStep) override;
    void correctionEnded() override;

  private:
    void markParticles(uint32_t mark);

    IDirect3DDevice7* device_ = nullptr;
    SoundLedger sounds_;
    uint32_t driftFrom_ = UINT32_MAX;
};
