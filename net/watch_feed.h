// What a watcher holds of the match it watches: the host's start and the players' confirmed
// inputs, taken in order (a run after a gap or of another match is left; it comes again),
// and how many steps to play each frame. It plays one step a frame a few steps behind what
// it holds, so that the host's runs, which come a few steps at a time, play evenly; when it
// runs dry it waits until BUFFER_STEPS are there again; further behind it plays two steps a
// frame, and far behind (it came late, or its line stalled) as many as it may, to catch up.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "net/messages.h"

class WatchFeed {
  public:
    static constexpr uint32_t BUFFER_STEPS = 6;
    static constexpr uint32_t CATCH_UP_BEYOND = 40;
    static constexpr uint32_t MOST_STEPS_A_FRAME = 400;
    // Steps held but not played, at most: a host cannot make it hold more.
    static constexpr uint32_t MOST_PENDING = 1u << 16;

    // True when the start begins a match this feed did not hold yet: play starts at the
    // start's step (from the set-up state with its seed, or the state its transfer carries).
    bool start(const WatchStartMessage& message);
    // False when the run is not of the match that plays or leaves a gap.
    bool add(const WatchInputsMessage& message);
    // The match is over: what is held still plays, nothing more comes.
    void end() { ended_ = true; }

    // The steps to play this frame, each taken with take().
    uint32_t stepsThisFrame();
    std::array<PlayerInput, 2> take();

    bool started() const { return started_; }
    bool ended() const { return ended_; }
    uint8_t match() const { return match_; }
    uint32_t seed() const { return seed_; }
    // Steps played, which is the next step's number.
    uint32_t played() const { return played_; }
    // Steps held in order from the match's start, played or not.
    uint32_t received() const { return played_ + static_cast<uint32_t>(pending_.size()); }
    uint32_t pending() const { return static_cast<uint32_t>(pending_.size()); }

  private:
    bool started_ = false;
    bool ended_ = false;
    bool dry_ = true;
    uint8_t match_ = 0;
    uint32_t seed_ = 0;
    uint32_t played_ = 0;
    std::deque<std::array<PlayerInput, 2>> pending_;
};
