// The host's watchers: up to MAX_WATCHERS at once, each sent the start of the match that
// plays (with the state at the newest confirmed step, in a transfer's chunks, once the match
// is past its first step) and then both players' confirmed inputs from what it holds on. The players' match
// never waits for a watcher. A watcher is sent at most WINDOW_STEPS beyond what it said it
// holds; a steady one gets everything it does not yet hold every SEND_INTERVAL_MS, one that
// is behind (it came late) a whole run per frame, so that it catches up; when what it holds
// stops growing, the inputs go again from there. The link lets a watcher go once it falls
// silent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "net/messages.h"
#include "net/state_transfer.h"

class WatcherSlots {
  public:
    using Send = std::function<void(size_t slot, const Message& message, bool reliable)>;
    // The newest confirmed step's state, for a watcher that starts.
    using Snapshot = std::function<MatchSnapshot()>;

    static constexpr uint32_t SEND_INTERVAL_MS = 100;
    static constexpr uint32_t RESEND_MS = 600;
    static constexpr uint32_t WINDOW_STEPS = 4 * MAX_WATCH_RUN;

    // A free slot for a new watcher, or nothing when all are taken.
    std::optional<size_t> admit(uint32_t nowMs);
    void remove(size_t slot);
    bool used(size_t slot) const { return slot < slots_.size() && slots_[slot].used; }
    size_t count() const;
    // The watcher said how much it holds; false when that is more than it was sent.
    bool holds(size_t slot, const WatchHoldsMessage& message, uint32_t nowMs);
    // How many steps the watcher holds of the match that plays.
    uint32_t heldSteps(size_t slot) const;

    // A match begins with this seed: every watcher gets its start on the next serve.
    void beginMatch(uint32_t seed);
    // The match is over: no more inputs until the next begins.
    void endMatch() { playing_ = false; }
    bool playing() const { return playing_; }
    // The players' inputs in player order, by step; the steps both hold are confirmed.
    // Without a snapshot a watcher starts from the set-up state, and gets every step.
    void serve(const std::vector<PlayerInput>& first, const std::vector<PlayerInput>& second,
               uint32_t nowMs, const Send& send, const Snapshot& snapshot = {});

  private:
    struct Watcher {
        bool used = false;
        bool started = false; // got the start of the match that plays
        uint32_t held = 0;    // steps it holds
        uint32_t next = 0;    // the next step to send
        uint32_t lastSent = 0;
        uint32_t progressAt = 0; // when what it holds last grew, or the inputs went again
    };
    void serveOne(size_t slot, const std::vector<PlayerInput>& first,
                  const std::vector<PlayerInput>& second, uint32_t confirmed, uint32_t nowMs,
                  const Send& send, const Snapshot& snapshot);
    // The start of the match for a watcher; the step it starts at.
    uint32_t start(size_t slot, uint32_t confirmed, const Send& send, const Snapshot& snapshot);

    std::array<Watcher, MAX_WATCHERS> slots_{};
    bool playing_ = false;
    uint8_t match_ = 0;
    uint32_t seed_ = 0;
    uint32_t transfers_ = 0;
};
