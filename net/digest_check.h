// Compares the state digests of confirmed steps with the other side's. Its own come from the
// session as steps are confirmed; the other side's arrive in runs. The first step whose two
// digests differ is the divergence.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "net/messages.h"
#include "net/rollback_session.h"

struct Divergence {
    uint32_t step = 0;
    uint64_t localDigest = 0;
    uint64_t remoteDigest = 0;
};

class DigestCheck {
  public:
    // The other side's digests; any outside the window this side can still compare are
    // dropped and false is returned.
    bool addRemote(const DigestsMessage& message);
    // Compares every step confirmed on both sides that was not compared yet.
    std::optional<Divergence> compare(const RollbackSession& session);
    // The next run of this side's confirmed digests to send: at least `least` of them (all
    // that there are when least is 0), at most MAX_DIGEST_RUN.
    std::optional<DigestsMessage> nextRun(const RollbackSession& session, uint32_t least);

    uint32_t comparedSteps() const { return compared_; }

  private:
    static constexpr uint32_t WINDOW = 128;
    struct Slot {
        uint32_t step = UINT32_MAX;
        uint64_t digest = 0;
    };
    std::array<Slot, WINDOW> remote_{};
    uint32_t compared_ = 0;
    uint32_t sent_ = 0;
};
