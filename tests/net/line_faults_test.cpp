// Two sides playing the toy match through the relay at the pace of the real game, on lines
// that drop healthy matches when the transport gives up too early, and with datagrams forged
// from the joiner's own address by someone on the line.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "net/messages.h"
#include "tests/support/forged_datagrams.h"
#include "tests/support/net_sides.h"

namespace {

using net_sides::nowMs;
using net_sides::Pair;

// At 25 ms a step the 2000 steps of the slow-line test take about 50 s, so its limit of 600 s
// leaves room for waits on lost inputs.
constexpr uint32_t STEP_MS = 25;

// The side that stays plays frames until it sees the other's leave, at most `ms`.
void playUntilEnd(net_sides::Side& side, uint32_t ms) {
    // Running out of time is not reported, so the caller has to check end() afterwards; it is
    // still NONE in that case.
    for (uint32_t start = nowMs(); side.play->end() == PlayEnd::NONE && nowMs() - start < ms;) {
        const RollbackSession& session = side.play->session();
        side.play->frame(toy::scriptedInput(session.localPlayer(), session.step()), nowMs());
        usleep(STEP_MS * 1000);
    }
}

struct LineCase {
    const char* name;
    // The first number is the delay one way in milliseconds and the third the share of datagrams
    // lost: {100, 0, 0.20, ...} gives the 200 ms round trip and 20% loss of its name.
    relay::Conditions line;
};

class SlowLossyLine : public testing::TestWithParam<LineCase> {};

TEST_P(SlowLossyLine, PlaysTwoThousandStepsComparingEveryConfirmedStep) {
    Pair pair(&GetParam().line, STEP_MS);
    ASSERT_TRUE(pair.connected());
    constexpr uint32_t steps = 2000;
    ASSERT_TRUE(pair.play(steps, 600000));
    ASSERT_EQ(pair.host.play->end(), PlayEnd::NONE);
    ASSERT_EQ(pair.joiner.play->end(), PlayEnd::NONE);
    for (const net_sides::Side* side : {&pair.host, &pair.joiner}) {
        EXPECT_EQ(side->firstWrong, UINT32_MAX);
        EXPECT_LE(side->play->session().figures().deepestCorrection, MAX_ROLLBACK_STEPS);
    }
    // The host leaves; the joiner compares every step both confirmed before it sees the leave.
    pair.host.play->quit();
    playUntilEnd(pair.joiner, 60000);
    EXPECT_EQ(pair.joiner.play->end(), PlayEnd::LEFT);
    // A step can be compared only if both sides confirmed it, so the smaller count is the one to
    // expect: with 2003 and 2000 confirmed, 2000. Equality also shows that no digest went missing
    // for good on the lossy line.
    uint32_t bothConfirmed = std::min(pair.host.play->session().confirmedSteps(),
                                      pair.joiner.play->session().confirmedSteps());
    EXPECT_EQ(pair.joiner.play->comparedSteps(), bothConfirmed);
    std::printf("%s: confirmed %u and %u, joiner compared %u, host compared %u\n",
                GetParam().name, pair.host.play->session().confirmedSteps(),
                pair.joiner.play->session().confirmedSteps(), pair.joiner.play->comparedSteps(),
                pair.host.play->comparedSteps());
}

INSTANTIATE_TEST_SUITE_P(Lines, SlowLossyLine,
                         testing::Values(LineCase{"rtt200_loss20", {100, 0, 0.20, 0, 0, 29}},
                                         LineCase{"rtt500_loss5", {250, 0, 0.05, 0, 0, 31}}),
                         [](const auto& info) { return std::string(info.param.name); });

enum class Forgery { DISCONNECT, INPUTS, FAR_AHEAD };

struct ForgeryCase {
    const char* name;
    Forgery kind;
};

class ForgedFromThePeersAddress : public testing::TestWithParam<ForgeryCase> {};

// Lets a match get going, puts the forged datagrams on the line to the host and plays on. Each
// kind would show in a different check at the end: a disconnect in end(), false inputs in
// firstWrong, a jump in the numbering in the confirmed steps.
TEST_P(ForgedFromThePeersAddress, ChangesNothing) {
    relay::Conditions line{5, 0, 0, 0, 0, 1};
    MatchSecret secret = makeMatchSecret();
    Pair pair(&line, STEP_MS, "test build", &secret);
    ASSERT_TRUE(pair.connected());
    ASSERT_TRUE(pair.play(80, 60000));
    // The joiner is the host's first peer; the stranger guesses the session number.
    std::vector<forged::Datagram> datagrams;
    auto add = [&](std::vector<forged::Datagram> more) {
        datagrams.insert(datagrams.end(), more.begin(), more.end());
    };
    switch (GetParam().kind) {
    case Forgery::DISCONNECT:
        add(forged::disconnect(0));
        break;
    case Forgery::INPUTS:
        for (uint16_t i = 0; i < 60; ++i) {
            // Starting at the first step the host has not received yet makes these inputs fit
            // exactly where the joiner's next real ones belong. Older steps would prove nothing,
            // as the host has those already.
            uint32_t first = pair.host.play->session().remoteReceived();
            InputsMessage inputs{0, first, 0, std::vector<PlayerInput>(MAX_INPUT_WINDOW, {0x55, 0})};
            // Each copy gets its own number, 1500 to 1559, because ENet drops an unsequenced group
            // number it has already seen.
            add(forged::unsequenced(0, static_cast<uint16_t>(1500 + i), encodeMessage(inputs)));
        }
        break;
    case Forgery::FAR_AHEAD:
        // In ENet an accepted group number far ahead moves the receiving window there, and lower
        // numbers then count as old. After 30000 the joiner's real datagrams, with their much
        // lower numbers, would be dropped and the host would run out of inputs.
        add(forged::unsequenced(0, 30000, encodeMessage(PingMessage{1})));
        break;
    }
    for (const forged::Datagram& datagram : datagrams)
        pair.relay->forgeTowardsHost(datagram);
    uint32_t before = pair.host.play->session().step();
    ASSERT_TRUE(pair.play(before + 200, 120000));
    for (const net_sides::Side* side : {&pair.host, &pair.joiner}) {
        EXPECT_EQ(side->play->end(), PlayEnd::NONE);
        EXPECT_EQ(side->firstWrong, UINT32_MAX);
        // Confirmation lags behind play, so 50 of the 200 steps are left as slack. With `before`
        // at 80 the sides play to step 280 and must have confirmed 230, which needs real inputs to
        // keep arriving after the forged ones.
        EXPECT_GE(side->play->session().confirmedSteps(), before + 150);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForgedFromThePeersAddress,
                         testing::Values(ForgeryCase{"disconnect", Forgery::DISCONNECT},
                                         ForgeryCase{"inputs", Forgery::INPUTS},
                                         ForgeryCase{"far_ahead", Forgery::FAR_AHEAD}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host's welcome is lost on the way, and the line is dark for longer than the silence
// after which a side counts as gone: the match begins once the welcome gets through.
TEST(Handshake, ALostWelcomeDelaysTheMatchWithoutEndingIt) {
    std::string error;
    auto host = NetLink::host(0, net_sides::identity(), 5, error);
    ASSERT_TRUE(host) << error;
    // The joiner connects to the relay's port, not the host's, so everything passes the line. The
    // 50 ms of delay keep the welcome queued there long enough to be lost.
    relay::UdpRelay line(host->port(), {50, 0, 0, 0, 0, 1});
    auto joiner = NetLink::join("127.0.0.1", line.port(), net_sides::identity(), error);
    ASSERT_TRUE(joiner) << error;
    std::vector<Message> ignored;
    bool darkened = false;
    for (uint32_t start = nowMs(); nowMs() - start < 30000;) {
        host->poll(nowMs(), ignored);
        joiner->poll(nowMs(), ignored);
        // Once the host has left WAITING its welcome is on the way, still in the relay's queue.
        // Dropping the queue loses it, and the blackout then holds back repeats for SILENCE_MS +
        // 500 ms. The flag keeps this to one time.
        if (!darkened && host->state() != LinkState::WAITING) {
            line.loseQueued();
            line.blackout(NetLink::SILENCE_MS + 500);
            darkened = true;
        }
        if (host->state() == LinkState::PLAYING && joiner->state() == LinkState::PLAYING)
            break;
        if (joiner->state() == LinkState::ENDED || host->state() == LinkState::ENDED)
            break;
        usleep(1000);
    }
    // Without this check a run in which nothing was ever lost could pass.
    ASSERT_TRUE(darkened);
    ASSERT_EQ(joiner->state(), LinkState::PLAYING);
    ASSERT_EQ(host->state(), LinkState::PLAYING);
    toy::ToyMatch hostMatch, joinerMatch;
    NetPlay hostPlay(*host, hostMatch, 0, STEP_MS), joinerPlay(*joiner, joinerMatch, 1, STEP_MS);
    for (uint32_t start = nowMs(); hostPlay.session().confirmedSteps() < 100 &&
                                   hostPlay.end() == PlayEnd::NONE && nowMs() - start < 60000;) {
        hostPlay.frame(toy::scriptedInput(0, hostPlay.session().step()), nowMs());
        joinerPlay.frame(toy::scriptedInput(1, joinerPlay.session().step()), nowMs());
        usleep(STEP_MS * 1000);
    }
    EXPECT_EQ(hostPlay.end(), PlayEnd::NONE);
    EXPECT_EQ(joinerPlay.end(), PlayEnd::NONE);
    EXPECT_GE(hostPlay.session().confirmedSteps(), 100u);
}

// Without the secret the joiner's datagrams fail the host's check: it never gets in.
TEST(Handshake, AJoinerWithoutTheHostsSecretIsNotLetIn) {
    std::string error;
    MatchSecret secret = makeMatchSecret(), other = makeMatchSecret();
    auto host = NetLink::host(0, net_sides::identity(), 5, error, &secret);
    ASSERT_TRUE(host) << error;
    const MatchSecret* guesses[] = {nullptr, &other};
    for (const MatchSecret* guess : guesses) {
        // Joining succeeds here whatever the secret; that the joiner is kept out shows only in the
        // handshake.
        auto joiner = NetLink::join("127.0.0.1", host->port(), net_sides::identity(), error, guess);
        ASSERT_TRUE(joiner) << error;
        EXPECT_FALSE(net_sides::handshake(*host, *joiner, 3000));
        EXPECT_EQ(host->state(), LinkState::WAITING);
        EXPECT_EQ(joiner->state(), LinkState::CONNECTING);
    }
    // The same host now lets in a joiner with the right secret: the earlier failures came from the
    // secret, and they did not use the host up.
    auto joiner = NetLink::join("127.0.0.1", host->port(), net_sides::identity(), error, &secret);
    EXPECT_TRUE(net_sides::handshake(*host, *joiner, 3000));
}

// Strangers at a waiting host's port: some connect and never say hello, others send a connect
// and never answer again. A real joiner that comes after them still gets its match.
TEST(Handshake, SquattersAndBareConnectsDoNotKeepAJoinerOut) {
    std::string error;
    auto host = NetLink::host(0, net_sides::identity(), 5, error);
    ASSERT_TRUE(host) << error;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = host->port();
    std::vector<ENetHost*> squatters, knockers;
    for (int i = 0; i < 4; ++i) {
        squatters.push_back(enet_host_create(nullptr, 1, 2, 0, 0));
        // Connecting only queues the request. The squatters' goes out once serviceStrangers()
        // runs, which also completes ENet's own handshake for them.
        enet_host_connect(squatters.back(), &address, 2, 0);
        knockers.push_back(enet_host_create(nullptr, 1, 2, 0, 0));
        enet_host_connect(knockers.back(), &address, 2, 0);
        // The flush sends the connect without reading any reply. As the knockers are never
        // serviced, the host's answer is never acknowledged.
        enet_host_flush(knockers.back());
    }
    std::vector<Message> ignored;
    // Keeps the squatters connected but silent. ENet hands a received packet over to the caller,
    // who has to destroy it.
    auto serviceStrangers = [&] {
        ENetEvent event;
        for (ENetHost* squatter : squatters)
            while (enet_host_service(squatter, &event, 0) > 0)
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
    };
    for (uint32_t start = nowMs(); nowMs() - start < 500;) {
        host->poll(nowMs(), ignored);
        serviceStrangers();
        usleep(1000);
    }
    auto joiner = NetLink::join("127.0.0.1", host->port(), net_sides::identity(), error);
    ASSERT_TRUE(joiner) << error;
    for (uint32_t start = nowMs(); nowMs() - start < 40000;) {
        host->poll(nowMs(), ignored);
        joiner->poll(nowMs(), ignored);
        serviceStrangers();
        if (host->state() == LinkState::PLAYING && joiner->state() == LinkState::PLAYING)
            break;
        if (joiner->state() == LinkState::ENDED || joiner->state() == LinkState::REFUSED)
            break;
        usleep(1000);
    }
    EXPECT_EQ(joiner->state(), LinkState::PLAYING);
    EXPECT_EQ(host->state(), LinkState::PLAYING);
    // ENet hosts have to be destroyed by hand; the two checks above are EXPECTs, so a failure
    // there still gets here.
    for (ENetHost* stranger : squatters)
        enet_host_destroy(stranger);
    for (ENetHost* stranger : knockers)
        enet_host_destroy(stranger);
}

} // namespace

namespace {

// The host's joiner leaves; the host waits again and a second joiner plays a fresh match
// with it, the same link and port all along.
TEST(Handshake, AHostPlaysASecondMatchAfterTheFirstJoinerLeft) {
    MatchSecret secret = makeMatchSecret();
    Pair pair(nullptr, 10, "test build", &secret);
    ASSERT_TRUE(pair.connected());
    ASSERT_TRUE(pair.play(50, 60000));
    pair.joiner.play->quit();
    pair.pollJoiner = false;
    // No match reaches step UINT32_MAX in 5 s, so this plays on only until the host sees the leave
    // or time runs out. Its result says nothing, and end() is checked instead.
    pair.play(UINT32_MAX, 5000);
    ASSERT_EQ(pair.host.play->end(), PlayEnd::LEFT);
    // 77 is the new match's seed. The second joiner must report it below, which shows that it was
    // let into this match and not the first.
    pair.host.link->listenAgain(77);
    ASSERT_EQ(pair.host.link->state(), LinkState::WAITING);
    std::string error;
    auto second = NetLink::join("127.0.0.1", pair.host.link->port(), net_sides::identity(),
                                error, &secret);
    ASSERT_TRUE(second) << error;
    ASSERT_TRUE(net_sides::handshake(*pair.host.link, *second, 10000));
    EXPECT_EQ(second->seed(), 77u);
    toy::ToyMatch hostMatch, joinerMatch;
    NetPlay hostPlay(*pair.host.link, hostMatch, 0, 10), joinerPlay(*second, joinerMatch, 1, 10);
    for (uint32_t start = nowMs(); hostPlay.session().confirmedSteps() < 100 &&
                                   hostPlay.end() == PlayEnd::NONE && nowMs() - start < 60000;) {
        hostPlay.frame(toy::scriptedInput(0, hostPlay.session().step()), nowMs());
        joinerPlay.frame(toy::scriptedInput(1, joinerPlay.session().step()), nowMs());
        usleep(10000);
    }
    EXPECT_EQ(hostPlay.end(), PlayEnd::NONE);
    EXPECT_GE(hostPlay.session().confirmedSteps(), 100u);
    // Comparing needs the other side's digests and so lags behind confirming: only 50 are asked
    // for where the host confirmed 100.
    EXPECT_GE(joinerPlay.comparedSteps(), 50u);
}

} // namespace
