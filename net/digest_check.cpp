#include "net/digest_check.h"

#include <algorithm>

bool DigestCheck::addRemote(const DigestsMessage& message) {
    bool kept = true;
    for (size_t i = 0; i < message.digests.size(); ++i) {
        uint32_t step = message.firstStep + static_cast<uint32_t>(i);
        if (step < compared_ || step >= compared_ + WINDOW) {
            kept = false;
            continue;
        }
        remote_[step % WINDOW] = {step, message.digests[i]};
    }
    return kept;
}

std::optional<Divergence> DigestCheck::compare(const RollbackSession& session) {
    while (compared_ < session.confirmedSteps()) {
        std::optional<uint64_t> local = session.confirmedDigest(compared_);
        // A step this side no longer holds is passed over uncompared.
        if (!local) {
            compared_ += 1;
            continue;
        }
        const Slot& slot = remote_[compared_ % WINDOW];
        if (slot.step != compared_)
            return std::nullopt;
        if (*local != slot.digest)
            return Divergence{compared_, *local, slot.digest};
        compared_ += 1;
    }
    return std::nullopt;
}

std::optional<DigestsMessage> DigestCheck::nextRun(const RollbackSession& session, uint32_t least) {
    while (sent_ < session.confirmedSteps() && !session.confirmedDigest(sent_))
        sent_ += 1;
    uint32_t ready = session.confirmedSteps() - sent_;
    if (ready == 0 || ready < least)
        return std::nullopt;
    DigestsMessage run;
    run.firstStep = sent_;
    uint32_t count = std::min<uint32_t>(ready, MAX_DIGEST_RUN);
    for (uint32_t i = 0; i < count; ++i)
        run.digests.push_back(*session.confirmedDigest(sent_ + i));
    sent_ += count;
    return run;
}
