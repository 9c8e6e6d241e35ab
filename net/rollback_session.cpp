#include "net/rollback_session.h"

#include <algorithm>

RollbackSession::RollbackSession(RollbackGame& game, int localPlayer)
    : game_(game), localPlayer_(localPlayer) {}

uint32_t RollbackSession::confirmedSteps() const {
    return std::min({step_, remoteReceived(), firstWrong_});
}

PlayerInput RollbackSession::remoteFor(uint32_t step) const {
    if (step < remote_.size())
        return remote_[step];
    return remote_.empty() ? PlayerInput{} : remote_.back();
}

void RollbackSession::simulate(uint32_t step, bool again) {
    PlayerInput remote = remoteFor(step);
    // Only a step run on a prediction may have to be loaded again.
    if (step >= remote_.size())
        game_.saveState(states_[step % STATE_SLOTS]);
    usedRemote_[step % STATE_SLOTS] = remote;
    PlayerInput inputs[SESSION_PLAYERS];
    inputs[localPlayer_] = local_[step];
    inputs[1 - localPlayer_] = remote;
    game_.advanceStep(step, inputs, again);
    digests_[step % DIGEST_HISTORY] = game_.stateDigest();
}

void RollbackSession::correct() {
    uint32_t from = firstWrong_;
    firstWrong_ = NONE;
    uint32_t depth = step_ - from;
    game_.loadState(states_[from % STATE_SLOTS]);
    game_.correctionStarted(from);
    for (uint32_t s = from; s < step_; ++s)
        simulate(s, true);
    game_.correctionEnded();
    figures_.corrections += 1;
    figures_.stepsSimulatedAgain += depth;
    figures_.deepestCorrection = std::max(figures_.deepestCorrection, depth);
}

void RollbackSession::setInputDelay(uint32_t steps) {
    delayWanted_ = std::min(steps, MAX_INPUT_DELAY_STEPS);
}

bool RollbackSession::advance(PlayerInput local) {
    if (firstWrong_ != NONE)
        correct();
    if (!canAdvance())
        return false;
    // After this step the local inputs run delayWanted_ ahead, or one step nearer to it when
    // shortening.
    size_t wanted = size_t{step_} + 1 + delayWanted_;
    if (local_.size() < wanted) {
        PlayerInput held = local_.empty() ? PlayerInput{} : local_.back();
        while (local_.size() + 1 < wanted)
            local_.push_back(held);
        local_.push_back(local);
    } else if (local_.size() == step_) {
        local_.push_back(local);
    }
    simulate(step_, false);
    step_ += 1;
    return true;
}

void RollbackSession::addRemoteInputs(uint32_t firstStep, const PlayerInput* inputs, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint64_t s = uint64_t{firstStep} + i;
        if (s < remote_.size())
            continue;
        if (s > remote_.size() || s >= uint64_t{step_} + MAX_ROLLBACK_STEPS + MAX_INPUT_DELAY_STEPS)
            return;
        remote_.push_back(inputs[i]);
        if (s < step_ && usedRemote_[s % STATE_SLOTS] != inputs[i])
            firstWrong_ = std::min(firstWrong_, static_cast<uint32_t>(s));
    }
}

std::optional<uint64_t> RollbackSession::confirmedDigest(uint32_t step) const {
    uint32_t confirmed = confirmedSteps();
    if (step >= confirmed || confirmed - step > DIGEST_HISTORY - MAX_ROLLBACK_STEPS)
        return std::nullopt;
    return digests_[step % DIGEST_HISTORY];
}
