#include "net/net_play.h"

#include <algorithm>

NetPlay::NetPlay(NetLink& link, RollbackGame& game, int localPlayer, uint32_t stepMs)
    : link_(link), session_(game, localPlayer), stepMs_(stepMs) {}

void NetPlay::resume(const MatchSnapshot& snapshot, std::vector<Message> early) {
    session_.resumeAt(snapshot);
    digests_.startAt(session_.firstStep());
    remoteHolds_ =
        snapshot.step + static_cast<uint32_t>(snapshot.inputs[session_.localPlayer()].size());
    early_ = std::move(early);
}

void NetPlay::takeIn(uint32_t nowMs) {
    std::vector<Message> received = std::move(early_);
    early_.clear();
    link_.poll(nowMs, received);
    for (const Message& message : received) {
        if (const InputsMessage* inputs = std::get_if<InputsMessage>(&message)) {
            if (inputs->received > session_.localInputs().size()) {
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
    const std::vector<PlayerInput>& local = session_.localInputs();
    uint32_t held = static_cast<uint32_t>(local.size());
    uint32_t first = std::min(remoteHolds_, held);
    if (first == held)
        return;
    InputsMessage message;
    message.received = session_.remoteReceived();
    message.firstStep = first;
    message.advantage = static_cast<int8_t>(ahead);
    uint32_t last = std::min<uint32_t>(held, first + MAX_INPUT_WINDOW);
    message.inputs.assign(local.begin() + first, local.begin() + last);
    link_.send(message, false);
}

void NetPlay::sendDigests(uint32_t least) {
    while (std::optional<DigestsMessage> run = digests_.nextRun(session_, least))
        link_.send(*run, true);
}

// The inputs both players gave are the watchers' (the link serves watchers on the host only).
void NetPlay::serveWatchers(uint32_t nowMs) {
    const std::vector<PlayerInput>& local = session_.localInputs();
    const std::vector<PlayerInput>& remote = session_.remoteInputs();
    bool first = session_.localPlayer() == 0;
    link_.serveWatchers(first ? local : remote, first ? remote : local, nowMs,
                        [this] { return session_.snapshot(); });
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

void NetPlay::setInputDelay(std::optional<uint32_t> steps) {
    fixedDelay_ = steps;
    if (steps)
        session_.setInputDelay(*steps);
}

uint32_t NetPlay::delayForRoundTrip(uint32_t roundTripMs, uint32_t stepMs) {
    uint32_t step = std::max(stepMs, 1u);
    return std::min<uint32_t>((roundTripMs + 2 * step) / (4 * step), MAX_INPUT_DELAY_STEPS);
}

// Once a second, a step towards what the round trip asks for (nothing before it is measured).
void NetPlay::chooseDelay(uint32_t nowMs) {
    if (fixedDelay_ || link_.roundTripMs() == 0)
        return;
    if (!delayClockStarted_) {
        delayClockStarted_ = true;
        delayChosenAt_ = nowMs;
    }
    if (nowMs - delayChosenAt_ < 1000)
        return;
    delayChosenAt_ = nowMs;
    uint32_t wanted = delayForRoundTrip(link_.roundTripMs(), stepMs_);
    uint32_t now = session_.inputDelay();
    if (wanted != now)
        session_.setInputDelay(wanted > now ? now + 1 : now - 1);
}

// Both sides compare their input fronts (the simulated steps without a delay), so that each
// side's own delay shortens its own predictions whatever the other side's is.
int NetPlay::inputsAhead() const {
    return stepsAhead(static_cast<uint32_t>(session_.localInputs().size()), remoteNewest(),
                      link_.roundTripMs(), stepMs_);
}

bool NetPlay::frame(PlayerInput local, uint32_t nowMs) {
    if (end_ != PlayEnd::NONE)
        return false;
    figures_.frames += 1;
    takeIn(nowMs);
    checkDigests();
    if (end_ != PlayEnd::NONE)
        return false;
    chooseDelay(nowMs);
    int ahead = inputsAhead();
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
    serveWatchers(nowMs);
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
    sendInputs(inputsAhead());
    sendDigests(MAX_DIGEST_RUN / 2);
    serveWatchers(nowMs);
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
