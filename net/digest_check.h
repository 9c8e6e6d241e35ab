// Compares the state digests of confirmed steps with the other side's. Its own come from the
// session as steps are confirmed and wait here, however late the other side's come, up to a
// bound; the other side's arrive in runs, in order. The first step whose two digests differ
// is the divergence.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "net/messages.h"
#include "net/rollback_session.h"

struct Divergence {
    uint32_t step = 0;
    uint64_t localDigest = 0;
    uint64_t remoteDigest = 0;
};

class DigestCheck {
  public:
    // The other side's digests; false, taking none of them, for a run out of place: after a
    // gap, or further ahead of this side's confirmed steps than the other can be.
    bool addRemote(const DigestsMessage& message);
    // Takes in this side's newly confirmed digests (once a frame, while the session still
    // holds them) and compares every step that both sides' digests are here for.
    std::optional<Divergence> compare(const RollbackSession& session);
    // The next run of this side's confirmed digests to send: at least `least` of them (all
    // that there are when least is 0), at most MAX_DIGEST_RUN.
    std::optional<DigestsMessage> nextRun(const RollbackSession& session, uint32_t least);

    // Before anything was taken in: both sides' digests begin at this step (a match that goes
    // on from a snapshot).
    void startAt(uint32_t step);

    // Steps whose two digests were compared and found equal.
    uint32_t comparedSteps() const { return compared_; }
    // This side's digest of a step that waits for the other's; nothing once compared.
    std::optional<uint64_t> waitingDigest(uint32_t step) const;
    // True once this side's digests waited beyond the bound: the other's stopped coming.
    bool overflowed() const { return overflowed_; }

    // This side's digests kept waiting at most; at the game's pace some 27 minutes.
    static constexpr uint32_t MAX_WAITING = 1u << 16;
    // How far the other side's digests may run ahead of this side's confirmed steps.
    static constexpr uint32_t LOOKAHEAD = 4 * MAX_DIGEST_RUN + MAX_ROLLBACK_STEPS;

  private:
    void takeLocal(const RollbackSession& session);

    uint32_t base_ = 0;                         // the first step of both queues
    std::deque<std::optional<uint64_t>> local_; // nothing for a step the session no longer held
    std::deque<uint64_t> remote_;
    uint32_t compared_ = 0;
    uint32_t sent_ = 0;
    bool overflowed_ = false;
};
