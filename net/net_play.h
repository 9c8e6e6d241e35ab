// A network match, frame by frame: takes in the other side's messages, advances the rollback
// session by one step with the local input (or waits, when it may not run further ahead or
// runs ahead of the other side), sends this side's inputs and the digests of confirmed
// steps, and ends on leaving, silence or a divergence.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "net/digest_check.h"
#include "net/net_link.h"
#include "net/rollback_session.h"
#include "net/step_pacing.h"

enum class PlayEnd {
    NONE,
    LEFT,    // the other player quit
    LOST,    // the other side disconnected or fell silent
    DIVERGED // the two sides' states differ at a confirmed step
};

struct PlayFigures {
    uint64_t frames = 0;
    uint64_t waitedForInput = 0; // frames not advanced: too far ahead of the other's inputs
    uint64_t waitedForPace = 0;  // frames not advanced: ahead of the other side
    uint64_t away = 0;           // frames without a step while the display was away
    uint64_t rejected = 0;       // well-formed messages whose contents were out of place
};

class NetPlay {
  public:
    NetPlay(NetLink& link, RollbackGame& game, int localPlayer, uint32_t stepMs);

    // True when a step was simulated this frame.
    bool frame(PlayerInput local, uint32_t nowMs);
    // A frame that takes no step (this side's display is away): the other side's messages are
    // taken in and this side's inputs and digests sent as ever, so that it waits instead of
    // counting this side as gone.
    void frameWithoutStep(uint32_t nowMs);
    // This side quits: the other is told.
    void quit();
    // Before the first frame: the match goes on from a snapshot both sides hold, and the
    // other side's messages that came before this side could take them are taken first.
    void resume(const MatchSnapshot& snapshot, std::vector<Message> early);
    // The newest confirmed step's state and the inputs since, for a transfer.
    MatchSnapshot snapshot() { return session_.snapshot(); }
    // A fixed input delay, or nothing for one chosen from the round trip and changed a step at
    // a time as it changes.
    void setInputDelay(std::optional<uint32_t> steps);
    uint32_t inputDelay() const { return session_.inputDelay(); }
    bool inputDelayChosen() const { return !fixedDelay_; }
    // The delay the round trip asks for: half the one-way time, in steps.
    static uint32_t delayForRoundTrip(uint32_t roundTripMs, uint32_t stepMs);

    PlayEnd end() const { return end_; }
    // The divergence once it ended so; the remote digest is 0 when only the other side saw it.
    const Divergence& divergence() const { return divergence_; }
    const RollbackSession& session() const { return session_; }
    const PlayFigures& figures() const { return figures_; }
    // Steps whose digests both sides hold and found equal.
    uint32_t comparedSteps() const { return digests_.comparedSteps(); }
    // Steps simulated again in the second before the last frame.
    uint32_t stepsAgainLastSecond() const;

  private:
    void takeIn(uint32_t nowMs);
    void checkDigests();
    void sendInputs(int ahead);
    void sendDigests(uint32_t least);
    void noteSecond(uint32_t nowMs);
    void serveWatchers(uint32_t nowMs);
    void chooseDelay(uint32_t nowMs);
    // How many steps this side's input front (its newest local input) is ahead of the other's.
    int inputsAhead() const;
    // The newest step this side holds the other's input for (the other sends them in order).
    uint32_t remoteNewest() const;
    int boundedRemoteAhead(int localAhead) const;

    NetLink& link_;
    std::vector<Message> early_;
    RollbackSession session_;
    DigestCheck digests_;
    StepPacing pacing_;
    uint32_t stepMs_;
    uint32_t remoteHolds_ = 0; // how many of this side's inputs the other holds
    int remoteAhead_ = 0;
    PlayEnd end_ = PlayEnd::NONE;
    Divergence divergence_;
    PlayFigures figures_;
    struct Sample {
        uint32_t time = 0;
        uint64_t stepsAgain = 0;
    };
    std::array<Sample, 64> samples_{}; // one a frame, for the last second's figure
    uint32_t sampleCount_ = 0;
    std::optional<uint32_t> fixedDelay_ = 0;
    uint32_t delayChosenAt_ = 0;
    bool delayClockStarted_ = false;
};
