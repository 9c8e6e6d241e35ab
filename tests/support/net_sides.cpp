/*
 * Plays the toy match on two linked sides from one loop and checks both against digests of the
 * same match run without a network. The Pair constructor makes the host, the relay if wanted, the
 * joiner, the handshake and then the two play objects. If a step fails it returns early with those
 * objects null, so connected() must be true before play or compareWithStraight is called.
 */
#include "tests/support/net_sides.h"

#include <chrono>
#include <thread>

namespace net_sides {

uint32_t nowMs() {
    using namespace std::chrono;
    // The 32-bit count wraps after about 49 days. Elapsed times are taken as unsigned differences,
    // which stay right across the wrap: from 4294967290 to 4 is 10.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

BuildIdentity identity(const std::string& build) {
    return {PROTOCOL_VERSION, build};
}

bool handshake(NetLink& host, NetLink& joiner, uint32_t ms) {
    std::vector<Message> ignored;
    uint32_t start = nowMs();
    while (nowMs() - start < ms) {
        host.poll(nowMs(), ignored);
        joiner.poll(nowMs(), ignored);
        if (host.state() == LinkState::PLAYING && joiner.state() == LinkState::PLAYING)
            return true;
        // Only the joiner's refusal or end stops the wait early; otherwise it lasts the full ms.
        if (joiner.state() == LinkState::REFUSED || joiner.state() == LinkState::ENDED)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

Pair::Pair(const relay::Conditions* conditions, uint32_t stepMs, const std::string& joinerBuild,
           const MatchSecret* secret)
    : stepMs_(stepMs), straight_(toy::straightDigests(60000)) {
    std::string error;
    host.link = NetLink::host(0, identity(), 4242, error, secret);
    if (!host.link)
        return;
    // The host was opened on port 0, so the real port is asked for here. With a relay the joiner
    // is given the relay's port instead, which puts the relay between the two.
    uint16_t port = host.link->port();
    if (conditions) {
        relay = std::make_unique<relay::UdpRelay>(port, *conditions);
        port = relay->port();
    }
    joiner.link = NetLink::join("127.0.0.1", port, identity(joinerBuild), error, secret);
    if (!joiner.link || !handshake(*host.link, *joiner.link, 3000))
        return;
    host.play = std::make_unique<NetPlay>(*host.link, host.match, 0, stepMs);
    joiner.play = std::make_unique<NetPlay>(*joiner.link, joiner.match, 1, stepMs);
    connected_ = true;
}

void Pair::compareWithStraight() {
    for (Side* side : {&host, &joiner}) {
        const RollbackSession& session = side->play->session();
        // checked is kept between calls, so each confirmed step is compared once. Only the first
        // mismatch is recorded, and at() throws if a step lies beyond the straight run.
        for (; side->checked < session.confirmedSteps(); ++side->checked)
            if (side->firstWrong == UINT32_MAX &&
                session.confirmedDigest(side->checked) != straight_.at(side->checked))
                side->firstWrong = side->checked;
    }
}

bool Pair::play(uint32_t steps, uint32_t limitMs, const std::function<void()>& each) {
    uint32_t start = nowMs();
    uint32_t nextFrame = start;
    while (nowMs() - start < limitMs) {
        uint32_t now = nowMs();
        if (now < nextFrame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(nextFrame - now));
            continue;
        }
        // Advances from the planned time, not from now, so late frames are caught up. With a 10 ms
        // step, a frame due at 100 but run at 125 is followed at once by the one due at 110.
        nextFrame += stepMs_;
        for (Side* side : {&host, &joiner}) {
            // With pollJoiner false the joiner gets no frames, and the host plays on against a
            // silent partner.
            if (side == &joiner && !pollJoiner)
                continue;
            const RollbackSession& session = side->play->session();
            side->play->frame(toy::scriptedInput(session.localPlayer(), session.step()), now);
        }
        compareWithStraight();
        if (each)
            each();
        // An ended side also returns true, so a caller has to ask end() to tell this from reaching
        // the steps.
        if (host.play->end() != PlayEnd::NONE || joiner.play->end() != PlayEnd::NONE)
            return true;
        if (host.play->session().step() >= steps && joiner.play->session().step() >= steps)
            return true;
    }
    return false;
}

} // namespace net_sides
