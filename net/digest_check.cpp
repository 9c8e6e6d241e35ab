/*
 * Pairs two queues of digests whose fronts both belong to step base_. compare fills the local
 * queue from the session, then drops equal pairs from both fronts and moves base_ on. nextRun
 * sends by its own counter, sent_, so sending does not wait for comparing.
 */
#include "net/digest_check.h"

#include <algorithm>

bool DigestCheck::addRemote(const DigestsMessage& message) {
    uint64_t next = uint64_t{base_} + remote_.size();
    uint64_t first = message.firstStep;
    uint64_t end = first + message.digests.size();
    uint64_t localEnd = uint64_t{base_} + local_.size();
    // A run may overlap steps already here; only its new part is added. With next at 10, a run of
    // steps 8 to 12 adds 10, 11 and 12. The 64-bit sums cannot wrap for a firstStep near the
    // 32-bit limit.
    if (first > next || end > localEnd + LOOKAHEAD)
        return false;
    for (uint64_t step = std::max(first, next); step < end; ++step)
        remote_.push_back(message.digests[step - first]);
    return true;
}

void DigestCheck::takeLocal(const RollbackSession& session) {
    for (uint32_t step = base_ + static_cast<uint32_t>(local_.size());
         step < session.confirmedSteps(); ++step) {
        if (local_.size() >= MAX_WAITING) {
            overflowed_ = true;
            return;
        }
        local_.push_back(session.confirmedDigest(step));
    }
}

std::optional<Divergence> DigestCheck::compare(const RollbackSession& session) {
    takeLocal(session);
    while (!local_.empty() && !remote_.empty()) {
        std::optional<uint64_t> local = local_.front();
        uint64_t remote = remote_.front();
        // A step without a local digest is passed over uncounted. A differing pair stays in the
        // queues, so the next call reports the same divergence.
        if (local && *local != remote)
            return Divergence{base_, *local, remote};
        compared_ += local ? 1 : 0;
        local_.pop_front();
        remote_.pop_front();
        base_ += 1;
    }
    return std::nullopt;
}

std::optional<uint64_t> DigestCheck::waitingDigest(uint32_t step) const {
    if (step < base_ || step - base_ >= local_.size())
        return std::nullopt;
    return local_[step - base_];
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

void DigestCheck::startAt(uint32_t step) {
    if (!local_.empty() || !remote_.empty() || base_ != 0)
        return;
    base_ = sent_ = step;
}
