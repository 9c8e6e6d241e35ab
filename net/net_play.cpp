#include "net/net_play.h"

#include <algorithm>

NetPlay::NetPlay(NetLink& link, RollbackGame& game, int localPlayer, uint32_t stepMs)
    : link_(link), session_(game, localPlayer), stepMs_(stepMs) {}

void NetPlay::takeIn(uint32_t nowMs) {
    std::vector<Message> received;
    link_.poll(nowMs, received);
    for (const Message& message : received) {
        if (const InputsMessage* inputs = std::get_if<InputsMessage>(&message)) {
            if (inputs->received > session_.step()) {
                figures_.rejected += 1;
                continue;
            }
            session_.addRemoteInputs(inputs->firstStep, inputs->inputs.data(),
                                     inputs->inputs.size());
            remoteHolds_ = std::max(remoteHolds_, inputs->received);
            remoteAhead_ = inputs->advantage;
        } else if (const DigestsMessage* run = std::get_if<DigestsMessage>(&message)) {
            if (!digests_.addRemote(*run))
                figures_.rejected += 1;
        } else if (const LeaveMessage* leave = std::get_if<LeaveMessage>(&message)) {
            checkDigests();
            if (end_ != PlayEnd::NONE)
                return;
            // A divergence is believed only at a step this side confirmed and digested itself
            // and has not found equal.
            std::optional<uint64_t> own = digests_.waitingDigest(leave->step);
            if (leave->reason == LeaveReason::DESYNC && own) {
                end_ = PlayEnd::DIVERGED;
                divergence_ = {leave->step, *own, 0};
            } else {
                figures_.rejected += leave->reason == LeaveReason::DESYNC ? 1 : 0;
                end_ = PlayEnd::LEFT;
            }
            return;
        }
    }
    if (link_.state() != LinkState::PLAYING)
        end_ = PlayEnd::LOST;
}

uint32_t NetPlay::remoteNewest() const {
    uint32_t received = session_.remoteReceived();
    return received > 0 ? received - 1 : 0;
}

void NetPlay::checkDigests() {
    if (end_ != PlayEnd::NONE)
        return;
    std::optional<Divergence> divergence = digests_.compare(session_);
    if (digests_.overflowed()) {
        end_ = PlayEnd::LOST;
        link_.leave({LeaveReason::QUIT, session_.step()});
        return;
    }
    if (!divergence)
        return;
    end_ = PlayEnd::DIVERGED;
    divergence_ = *divergence;
    // The other side compares too: it gets every digest this side holds before the leave.
    sendDigests(0);
    link_.leave({LeaveReason::DESYNC, divergence->step});
}

void NetPlay::sendInputs(int ahead) {
    uint32_t first = std::min(remoteHolds_, session_.step());
    if (first == session_.step())
        return;
    InputsMessage message;
    message.received = session_.remoteReceived();
    message.firstStep = first;
    message.advantage = static_cast<int8_t>(ahead);
    uint32_t last = std::min<uint32_t>(session_.step(), first + MAX_INPUT_WINDOW);
    const std::vector<PlayerInput>& local = session_.localInputs();
    message.inputs.assign(local.begin() + first, local.begin() + last);
    link_.send(message, false);
}

void NetPlay::sendDigests(uint32_t least) {
    while (std::optional<DigestsMessage> run = digests_.nextRun(session_, least))
        link_.send(*run, true);
}

void NetPlay::noteSecond(uint32_t nowMs) {
    samples_[sampleCount_ % samples_.size()] = {nowMs, session_.figures().stepsSimulatedAgain};
    sampleCount_ += 1;
}

uint32_t NetPlay::stepsAgainLastSecond() const {
    if (sampleCount_ == 0)
        return 0;
    const Sample& newest = samples_[(sampleCount_ - 1) % samples_.size()];
    uint64_t before = newest.stepsAgain;
    uint32_t held = std::min<uint32_t>(sampleCount_, samples_.size());
    for (uint32_t i = 1; i < held; ++i) {
        const Sample& sample = samples_[(sampleCount_ - 1 - i) % samples_.size()];
        if (newest.time - sample.time > 1000)
            break;
        before = sample.stepsAgain;
    }
    return static_cast<uint32_t>(newest.stepsAgain - before);
}

bool NetPlay::frame(PlayerInput local, uint32_t nowMs) {
    if (end_ != PlayEnd::NONE)
        return false;
    figures_.frames += 1;
    takeIn(nowMs);
    checkDigests();
    if (end_ != PlayEnd::NONE)
        return false;
    int ahead = stepsAhead(session_.step(), remoteNewest(), link_.roundTripMs(), stepMs_);
    pacing_.observe(ahead, boundedRemoteAhead(ahead));
    bool stepped = false;
    if (pacing_.waitThisFrame())
        figures_.waitedForPace += 1;
    else if (session_.advance(local))
        stepped = true;
    else
        figures_.waitedForInput += 1;
    sendInputs(ahead);
    sendDigests(MAX_DIGEST_RUN / 2);
    link_.flush();
    noteSecond(nowMs);
    return stepped;
}

void NetPlay::frameWithoutStep(uint32_t nowMs) {
    if (end_ != PlayEnd::NONE)
        return;
    figures_.frames += 1;
    figures_.away += 1;
    takeIn(nowMs);
    checkDigests();
    if (end_ != PlayEnd::NONE)
        return;
    sendInputs(stepsAhead(session_.step(), remoteNewest(), link_.roundTripMs(), stepMs_));
    sendDigests(MAX_DIGEST_RUN / 2);
    link_.flush();
    noteSecond(nowMs);
}

void NetPlay::quit() {
    if (end_ != PlayEnd::NONE)
        return;
    // The other side compares every step this one confirmed before it reads the leave.
    sendDigests(0);
    link_.leave({LeaveReason::QUIT, session_.step()});
}

// The other side's inputs show where it is: it cannot be further behind this side than this
// side's own estimate says, so a claim beyond that by more than a step is not believed.
int NetPlay::boundedRemoteAhead(int localAhead) const {
    return std::max(remoteAhead_, -localAhead - 1);
}
