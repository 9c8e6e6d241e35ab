#include "net/rollback_session.h"

#include <algorithm>

RollbackSession::RollbackSession(RollbackGame& game, int localPlayer)
    : game_(game), localPlayer_(localPlayer) {
    digestSteps_.fill(NONE);
}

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
    if (step == firstStep_ && step >= remote_.size())
        game_.saveState(states_[step % STATE_SLOTS]);
    usedRemote_[step % STATE_SLOTS] = remote;
    PlayerInput inputs[SESSION_PLAYERS];
    inputs[localPlayer_] = local_[step];
    inputs[1 - localPlayer_] = remote;
    game_.advanceStep(step, inputs, again);
    // Only a step run on a prediction may have to be loaded again: the state it starts from
    // is saved as this step ends, before anything between the frames touches it.
    bool saved = step + 1 >= remote_.size();
    if (saved)
        game_.saveState(states_[(step + 1) % STATE_SLOTS]);
    // With both real inputs the step is confirmed as it runs (the steps before it are right:
    // a correction starts at the first wrong one).
    if (step < remote_.size()) {
        digests_[step % DIGEST_HISTORY] =
            saved ? game_.savedStateDigest(states_[(step + 1) % STATE_SLOTS]) : game_.stateDigest();
        digestSteps_[step % DIGEST_HISTORY] = step;
    }
}

// Predicted steps whose inputs arrived as predicted: the state after such a step is the one
// saved as it ended.
void RollbackSession::digestConfirmed() {
    uint32_t confirmed = confirmedSteps();
    for (; digested_ < confirmed; ++digested_) {
        uint32_t s = digested_;
        if (digestSteps_[s % DIGEST_HISTORY] == s)
            continue;
        digests_[s % DIGEST_HISTORY] = game_.savedStateDigest(states_[(s + 1) % STATE_SLOTS]);
        digestSteps_[s % DIGEST_HISTORY] = s;
    }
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
    if (firstWrong_ != NONE) {
        correct();
        digestConfirmed();
    }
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
    digestConfirmed();
    return true;
}

void RollbackSession::addRemoteInputs(uint32_t firstStep, const PlayerInput* inputs, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint64_t s = uint64_t{firstStep} + i;
        if (s < remote_.size())
            continue;
        if (s > remote_.size() || s >= uint64_t{step_} + MAX_ROLLBACK_STEPS + MAX_INPUT_DELAY_STEPS)
            break;
        remote_.push_back(inputs[i]);
        if (s < step_ && usedRemote_[s % STATE_SLOTS] != inputs[i])
            firstWrong_ = std::min(firstWrong_, static_cast<uint32_t>(s));
    }
    digestConfirmed();
}

std::optional<uint64_t> RollbackSession::confirmedDigest(uint32_t step) const {
    uint32_t confirmed = confirmedSteps();
    if (step >= confirmed || confirmed - step > DIGEST_HISTORY - MAX_ROLLBACK_STEPS ||
        digestSteps_[step % DIGEST_HISTORY] != step)
        return std::nullopt;
    return digests_[step % DIGEST_HISTORY];
}

MatchSnapshot RollbackSession::snapshot() {
    MatchSnapshot snapshot;
    uint32_t confirmed = confirmedSteps();
    snapshot.step = confirmed;
    // A step beyond the confirmed ones ran on a prediction, so the state it started from was
    // saved as the step before it ended.
    if (confirmed == step_)
        game_.saveState(snapshot.state);
    else
        snapshot.state = states_[confirmed % STATE_SLOTS];
    auto since = [confirmed](const std::vector<PlayerInput>& inputs) {
        size_t first = std::min<size_t>(confirmed, inputs.size());
        size_t last = std::min(inputs.size(), first + MAX_TRANSFER_INPUTS);
        return std::vector<PlayerInput>(inputs.begin() + first, inputs.begin() + last);
    };
    snapshot.inputs[localPlayer_] = since(local_);
    snapshot.inputs[1 - localPlayer_] = since(remote_);
    return snapshot;
}

void RollbackSession::resumeAt(const MatchSnapshot& snapshot) {
    if (step_ != 0 || !local_.empty() || !remote_.empty())
        return;
    game_.loadState(snapshot.state);
    firstStep_ = step_ = digested_ = snapshot.step;
    local_.assign(step_, PlayerInput{});
    remote_.assign(step_, PlayerInput{});
    const std::vector<PlayerInput>& local = snapshot.inputs[localPlayer_];
    const std::vector<PlayerInput>& remote = snapshot.inputs[1 - localPlayer_];
    local_.insert(local_.end(), local.begin(), local.end());
    remote_.insert(remote_.end(), remote.begin(), remote.end());
    game_.saveState(states_[step_ % STATE_SLOTS]);
}
