// The rollback engine for two players. The local input goes into the very next step; the
// other player's input, until it arrives, is predicted as its last known one. An arriving
// input that differs from its prediction makes the next advance load the state of that
// step and simulate again to the present. The session runs at most MAX_ROLLBACK_STEPS
// steps ahead of the other player's inputs; beyond that it waits. Only confirmed steps are
// digested, each once: a step run with both real inputs as it runs, a predicted one that
// turns out right once its input arrives, from the bytes saved as it ended.
// With an input delay of d steps, the local input given to an advance applies d steps after
// the one it simulates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "net/rollback_game.h"
#include "net/state_transfer.h"

constexpr uint32_t MAX_ROLLBACK_STEPS = 8;
// The most steps by which a side's inputs may apply after the frame that read them.
constexpr uint32_t MAX_INPUT_DELAY_STEPS = 6;

struct RollbackFigures {
    uint64_t corrections = 0; // rollbacks
    uint64_t stepsSimulatedAgain = 0;
    uint32_t deepestCorrection = 0; // in steps
};

class RollbackSession {
  public:
    RollbackSession(RollbackGame& game, int localPlayer);

    // The steps simulated so far, which is the next step's number.
    uint32_t step() const { return step_; }
    // The other player's inputs held in order from step 0.
    uint32_t remoteReceived() const { return static_cast<uint32_t>(remote_.size()); }
    // Steps simulated with both players' real inputs.
    uint32_t confirmedSteps() const;
    bool canAdvance() const { return step_ < remoteReceived() + MAX_ROLLBACK_STEPS; }

    // Corrects what needs correcting, then simulates the next step, taking this local input
    // for the step the input delay names. False, taking and simulating nothing, when the
    // session is as far ahead as it may go.
    bool advance(PlayerInput local);
    // From the next advance on (at most MAX_INPUT_DELAY_STEPS): a longer delay repeats the
    // newest local input for the steps in between, a shorter one drops coming local inputs
    // until the delay is down to it.
    void setInputDelay(uint32_t steps);
    // Steps by which the local inputs now run ahead of the simulated steps.
    uint32_t inputDelay() const { return static_cast<uint32_t>(local_.size()) - step_; }
    // The other player's inputs from firstStep on. Inputs already held, and any after a gap
    // or too far ahead of this side, are ignored (they come again).
    void addRemoteInputs(uint32_t firstStep, const PlayerInput* inputs, size_t count);

    int localPlayer() const { return localPlayer_; }
    // Every step's local input so far (input delay steps beyond the simulated ones), and the
    // other player's in order.
    const std::vector<PlayerInput>& localInputs() const { return local_; }
    const std::vector<PlayerInput>& remoteInputs() const { return remote_; }
    // The state digest after a confirmed step among the last DIGEST_HISTORY less
    // MAX_ROLLBACK_STEPS; nothing for any other.
    std::optional<uint64_t> confirmedDigest(uint32_t step) const;
    static constexpr uint32_t DIGEST_HISTORY = 256;

    const RollbackFigures& figures() const { return figures_; }

    // The newest confirmed step's state and every input held from that step on: what another
    // program needs to go on with this match.
    MatchSnapshot snapshot();
    // A session that has not advanced yet goes on from a snapshot instead of from step 0: the
    // game takes its state, and the inputs it carries count as given. The steps before it
    // hold no inputs of their own (neutral ones stand in) and no digests.
    void resumeAt(const MatchSnapshot& snapshot);
    // The step the session began at: 0, or a snapshot's.
    uint32_t firstStep() const { return firstStep_; }

  private:
    static constexpr uint32_t STATE_SLOTS = MAX_ROLLBACK_STEPS + 2;
    static constexpr uint32_t NONE = UINT32_MAX;

    void correct();
    void simulate(uint32_t step, bool again);
    void digestConfirmed();
    PlayerInput remoteFor(uint32_t step) const;

    RollbackGame& game_;
    int localPlayer_;
    uint32_t step_ = 0;
    uint32_t firstWrong_ = NONE; // the earliest step simulated with a wrong prediction
    uint32_t delayWanted_ = 0;
    std::vector<PlayerInput> local_;
    std::vector<PlayerInput> remote_;
    std::array<std::vector<unsigned char>, STATE_SLOTS> states_; // before step s at s % slots
    std::array<PlayerInput, STATE_SLOTS> usedRemote_{};          // as simulated
    std::array<uint64_t, DIGEST_HISTORY> digests_{};             // after step s
    std::array<uint32_t, DIGEST_HISTORY> digestSteps_;           // whose digest each slot holds
    uint32_t digested_ = 0; // the confirmed steps digested, in order
    uint32_t firstStep_ = 0;
    RollbackFigures figures_;
};
