// The handshake between host and joiner on ENet over 127.0.0.1, a third program knocking, and
// malformed packets thrown at a host that plays.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/match/network_notices.h"
#include "tests/support/net_sides.h"
#include "tests/support/raw_joiner.h"

namespace {

using net_sides::handshake;
using net_sides::identity;
using net_sides::nowMs;

// One joiner identity tried against a host that is "build A" at the current protocol version. The
// reason is compared only when no match begins, so the "same" case can leave it empty.
struct HandshakeCase {
    const char* name;
    BuildIdentity joiner;
    LinkState joinerState;
    RefuseReason reason;
};

class Handshake : public testing::TestWithParam<HandshakeCase> {};

TEST_P(Handshake, RefusesAMismatchNamingItOnBothSides) {
    const HandshakeCase& c = GetParam();
    std::string error;
    BuildIdentity own = identity("build A");
    auto host = NetLink::host(0, own, 99, error);
    ASSERT_TRUE(host) << error;
    auto joiner = NetLink::join("127.0.0.1", host->port(), c.joiner, error);
    ASSERT_TRUE(joiner) << error;
    bool playing = handshake(*host, *joiner, 3000);
    EXPECT_EQ(joiner->state(), c.joinerState);
    // The branch follows what happened, not what the case expects. A case that should be refused
    // but plays still fails, because the joiner's state was compared just before. In the matching
    // case the seed 99 given to the host must have reached the joiner.
    if (playing) {
        EXPECT_EQ(joiner->seed(), 99u);
        EXPECT_EQ(host->refusals(), 0u);
        return;
    }
    // The joiner learns the host's values, the host the joiner's.
    EXPECT_EQ(joiner->end(), LinkEnd::REFUSED);
    EXPECT_EQ(joiner->refusal().reason, c.reason);
    EXPECT_EQ(joiner->refusal().version, own.version);
    EXPECT_EQ(joiner->refusal().build, own.build);
    std::vector<Message> ignored;
    // The joiner can hold its refusal before the host has counted it, so the host alone is polled
    // on, at most 100 times with a pause of 1 ms. If the count stays at zero, the assertion after
    // the loop ends the test before the details are compared.
    for (int i = 0; i < 100 && host->refusals() == 0; ++i) {
        host->poll(nowMs(), ignored);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(host->refusals(), 1u);
    EXPECT_EQ(host->refusal().reason, c.reason);
    EXPECT_EQ(host->refusal().version, c.joiner.version);
    EXPECT_EQ(host->refusal().build, c.joiner.build);
    // Refusing a joiner does not use up the host: it still waits for another one.
    EXPECT_EQ(host->state(), LinkState::WAITING);
}

// Each refused case changes one value only, the version or the build, so the reason can come from
// nothing else. GoogleTest builds test names from these strings and takes only letters, digits and
// underscores in them.
INSTANTIATE_TEST_SUITE_P(
    Identities, Handshake,
    testing::Values(HandshakeCase{"same", {PROTOCOL_VERSION, "build A"}, LinkState::PLAYING, {}},
                    HandshakeCase{"other_version",
                                  {PROTOCOL_VERSION + 1, "build A"},
                                  LinkState::REFUSED,
                                  RefuseReason::VERSION},
                    HandshakeCase{"other_build",
                                  {PROTOCOL_VERSION, "build B"},
                                  LinkState::REFUSED,
                                  RefuseReason::BUILD}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetLink, AThirdProgramIsRefusedAndTheMatchGoesOn) {
    net_sides::Pair pair(nullptr, 10);
    ASSERT_TRUE(pair.connected());
    std::string error;
    auto third = NetLink::join("127.0.0.1", pair.host.link->port(), identity(), error);
    ASSERT_TRUE(third);
    std::vector<Message> ignored;
    // The step target is out of reach, so the limit of 1000 ends the run. The third program is
    // polled from the callback, as it needs its own turns to receive the refusal while the pair
    // plays.
    pair.play(UINT32_MAX, 1000, [&] { third->poll(nowMs(), ignored); });
    EXPECT_EQ(third->state(), LinkState::REFUSED);
    EXPECT_EQ(third->refusal().reason, RefuseReason::BUSY);
    EXPECT_EQ(pair.host.play->end(), PlayEnd::NONE);
    EXPECT_EQ(pair.joiner.play->end(), PlayEnd::NONE);
    // An end of NONE alone would also fit a match that stands still; the step count shows that it
    // advanced.
    EXPECT_GT(pair.host.play->session().step(), 50u);
}

TEST(NetLink, AHostThatPlaysDropsAndCountsMalformedPacketsAndPlaysOn) {
    std::string error;
    auto host = NetLink::host(0, identity(), 7, error);
    ASSERT_TRUE(host);
    raw_joiner::RawJoiner joiner(host->port(), "test build");
    std::vector<Message> ignored;
    bool welcomed = false;
    // Host and joiner share this thread, so each round must serve both or the handshake cannot
    // proceed.
    for (uint32_t start = nowMs(); !welcomed && nowMs() - start < 3000;) {
        host->poll(nowMs(), ignored);
        welcomed = joiner.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(welcomed);
    toy::ToyMatch match;
    NetPlay play(*host, match, 0, 10);
    std::vector<std::vector<unsigned char>> malformed = raw_joiner::malformedPackets("test build");
    for (uint32_t frame = 0; frame < 200; ++frame) {
        // Packet 0 goes out at frame 0, packet 1 at frame 4, and so on, which gives 200 frames
        // room for 50 packets. A longer list would leave some unsent and fail the count below.
        if (frame % 4 == 0 && frame / 4 < malformed.size())
            joiner.send(malformed[frame / 4], true);
        // Well-formed inputs go out in every frame beside the malformed packets, so that the host
        // has something to confirm its steps with.
        joiner.send(joiner.inputs(frame + 1, play.session().step()), false);
        joiner.service();
        play.frame(toy::scriptedInput(0, frame), nowMs());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Equality checks both directions: each malformed packet was counted, and none of the ordinary
    // input packets was.
    EXPECT_EQ(host->figures().malformed, malformed.size());
    EXPECT_EQ(play.end(), PlayEnd::NONE);
    EXPECT_EQ(host->state(), LinkState::PLAYING);
    EXPECT_GT(play.session().confirmedSteps(), 150u);
}

TEST(NetLink, APortInUseIsSaidSoInBothLanguages) {
    std::string error;
    auto first = NetLink::host(0, identity(), 1, error);
    ASSERT_TRUE(first) << error;
    // Port 0 let the system pick a free port; asking for that same port again must fail while the
    // first host still holds it.
    auto second = NetLink::host(first->port(), identity(), 1, error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("another program uses it"), std::string::npos) << error;
    NetworkNotice notice = startProblemNotice(error);
    // The screen text is in a single-byte encoding, hence the escapes for accented letters; the
    // terminal gets the error text unchanged.
    EXPECT_EQ(notice.screen,
              "S\xed\x9d nelze pou\x9e\xedt: UDP port u\x9e pou\x9e\xedv\xe1 jin\xfd program");
    EXPECT_EQ(notice.terminal, error);
    EXPECT_FALSE(NetLink::join("::1", 3000, identity(), error));
    EXPECT_EQ(startProblemNotice(error).terminal, "IPv6 addresses are not supported yet");
}

TEST(NetLink, AddressesWithAndWithoutAPort) {
    struct Case {
        const char* text;
        bool valid;
        const char* address;
        uint16_t port;
    };
    // The first case has no port and takes the default 24680 passed below. 65535 is the largest
    // port that fits, and 65536 must be refused rather than wrap to 0. A colon with no digits
    // after it is an error, not a request for the default. Rows that are not valid hold
    // placeholders that are never compared.
    const Case cases[] = {{"192.168.1.20", true, "192.168.1.20", 24680},
                          {"example.org:3000", true, "example.org", 3000},
                          {"10.0.0.1:65535", true, "10.0.0.1", 65535},
                          {"10.0.0.1:0", false, "", 0},
                          {"10.0.0.1:65536", false, "", 0},
                          {"10.0.0.1:12a", false, "", 0},
                          {"10.0.0.1:", false, "", 0},
                          {":3000", false, "", 0},
                          {"", false, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string address;
        uint16_t port = 0;
        ASSERT_EQ(parseAddress(c.text, 24680, address, port), c.valid);
        if (c.valid) {
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(port, c.port);
        }
    }
}

} // namespace
