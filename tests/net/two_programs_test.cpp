// Two duel programs, each on a virtual display of its own, playing over 127.0.0.1: through a
// bad line, with a third knocking, one killed, of two protocol versions, and diverging.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "net/match/network_driver.h"
#include "tests/support/net_program.h"
#include "tests/support/raw_joiner.h"
#include "tests/support/udp_relay.h"

namespace {

using net_program::Program;
using net_program::VirtualDisplay;

constexpr uint32_t STEPS = 200;

std::vector<std::string> scripted(uint32_t steps) {
    return {"DUEL_TEST_SCRIPTED_INPUT=1", "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(steps)};
}

std::string address(uint16_t port) {
    return "127.0.0.1:" + std::to_string(port);
}

// The host's match secret, given to it through the test switch, and its joiners' arguments.
constexpr const char* PASS_PHRASE = "TEST-0123-4567-89AB";

std::vector<std::string> withSecret(std::vector<std::string> env) {
    env.push_back(std::string("DUEL_TEST_PASS_PHRASE=") + PASS_PHRASE);
    return env;
}

std::vector<std::string> join(uint16_t port) {
    return {"--join", address(port), "--secret", PASS_PHRASE};
}

TEST(TwoPrograms, PlayTheSameMatchOverABadLineAndRefuseAThird) {
    VirtualDisplay hostScreen, joinerScreen, thirdScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started() && thirdScreen.started());
    uint16_t port = net_program::freePort();
    relay::UdpRelay line(port, {50, 10, 0.05, 0.02, 0.02, 11});
    Program host(hostScreen, {"--host", std::to_string(port)}, withSecret(scripted(STEPS)));
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    Program joiner(joinerScreen, join(line.port()), scripted(STEPS));
    ASSERT_TRUE(host.waitForError("the network match begins", 20)) << host.errors();
    Program third(thirdScreen, join(port));
    EXPECT_TRUE(third.waitForError("the host already plays with someone else", 20))
        << third.errors();
    third.key("key", "Escape");
    EXPECT_EQ(third.waitForExit(20), 1);

    ASSERT_EQ(host.waitForExit(60), 0) << host.errors();
    ASSERT_EQ(joiner.waitForExit(60), 0) << joiner.errors();
    for (const Program* side : {&host, &joiner}) {
        std::string errors = side->errors();
        SCOPED_TRACE(errors);
        EXPECT_EQ(errors.find("differ"), std::string::npos);
        auto figures = net_program::figures(errors);
        EXPECT_GE(figures["steps"], STEPS);
        // Every step that both confirmed before the first side quit was compared and agreed.
        EXPECT_GT(figures["compared"], STEPS - 40);
        EXPECT_LE(figures["deepest"], 8u);
        EXPECT_EQ(figures["malformed"], 0u);
        std::printf("%s: %s\n", side == &host ? "host" : "joiner",
                    errors.substr(errors.rfind("network figures:")).c_str());
    }
}

struct ProgramLine {
    const char* name;
    relay::Conditions line;
};

class TwoProgramsOnALine : public testing::TestWithParam<ProgramLine> {};

// The joiner ends after 2 000 steps; the host, told so, has compared every step both confirmed.
TEST_P(TwoProgramsOnALine, PlayTwoThousandStepsComparingEveryConfirmedStep) {
    constexpr uint32_t steps = 2000;
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    uint16_t port = net_program::freePort();
    relay::UdpRelay line(port, GetParam().line);
    Program host(hostScreen, {"--host", std::to_string(port)},
                 withSecret({"DUEL_TEST_SCRIPTED_INPUT=1"}));
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    Program joiner(joinerScreen, join(line.port()), scripted(steps));
    ASSERT_EQ(joiner.waitForExit(600), 0) << joiner.errors();
    ASSERT_TRUE(host.waitForError("the other player left", 60)) << host.errors();
    host.key("key", "Escape");
    ASSERT_EQ(host.waitForExit(20), 0) << host.errors();
    auto hostFigures = net_program::figures(host.errors());
    auto joinerFigures = net_program::figures(joiner.errors());
    for (const Program* side : {&host, &joiner})
        EXPECT_EQ(side->errors().find("differ"), std::string::npos) << side->errors();
    EXPECT_GE(joinerFigures["steps"], steps);
    EXPECT_EQ(hostFigures["compared"],
              std::min(hostFigures["confirmed"], joinerFigures["confirmed"]));
    EXPECT_GE(hostFigures["compared"], steps - 2 * MAX_ROLLBACK_STEPS);
    std::printf("%s host: %s\n", GetParam().name,
                host.errors().substr(host.errors().rfind("network figures:")).c_str());
}

INSTANTIATE_TEST_SUITE_P(Lines, TwoProgramsOnALine,
                         testing::Values(ProgramLine{"rtt200_loss20", {100, 0, 0.20, 0, 0, 41}},
                                         ProgramLine{"rtt500_loss5", {250, 0, 0.05, 0, 0, 43}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Beyond the 8 steps the session plays ahead the match runs slower: both sides say so.
TEST(TwoPrograms, ALineTooSlowForTheWindowIsSaidOnBothSides) {
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    uint16_t port = net_program::freePort();
    relay::UdpRelay line(port, {300, 0, 0, 0, 0, 47});
    Program host(hostScreen, {"--host", std::to_string(port)},
                 withSecret({"DUEL_TEST_SCRIPTED_INPUT=1"}));
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    Program joiner(joinerScreen, join(line.port()), {"DUEL_TEST_SCRIPTED_INPUT=1"});
    for (Program* side : {&host, &joiner})
        EXPECT_TRUE(side->waitForError("the line is too slow for the match: round trip", 120))
            << side->errors();
    for (Program* side : {&joiner, &host}) {
        side->key("key", "Escape");
        EXPECT_EQ(side->waitForExit(20), 0) << side->errors();
    }
}

TEST(TwoPrograms, AHostPlaysASecondMatchWithoutRestarting) {
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    uint16_t port = net_program::freePort();
    Program host(hostScreen, {"--host", std::to_string(port)},
                 withSecret({"DUEL_TEST_SCRIPTED_INPUT=1"}));
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    {
        Program first(joinerScreen, join(port), scripted(100));
        ASSERT_EQ(first.waitForExit(120), 0) << first.errors();
    }
    ASSERT_TRUE(host.waitForError("the other player left", 60)) << host.errors();
    // The match waits for the player who left to come back; Return plays on without it.
    ASSERT_TRUE(host.waitForError("the match waits", 60)) << host.errors();
    host.key("key", "Return");
    ASSERT_TRUE(host.waitForError("the match goes on here", 60)) << host.errors();
    // A new player, on another machine: without the first one's ticket back into its match.
    char state[] = "/tmp/duel-state-XXXXXX";
    ASSERT_TRUE(mkdtemp(state));
    std::vector<std::string> env = scripted(100);
    env.push_back(std::string("XDG_STATE_HOME=") + state);
    Program second(joinerScreen, join(port), env);
    EXPECT_TRUE(host.waitForError("a new player joined", 60)) << host.errors();
    ASSERT_EQ(second.waitForExit(120), 0) << second.errors();
    EXPECT_EQ(second.errors().find("differ"), std::string::npos) << second.errors();
    EXPECT_GT(net_program::figures(second.errors())["compared"], 50u);
    std::filesystem::remove_all(state);
    host.key("key", "Escape");
    EXPECT_EQ(host.waitForExit(20), 0) << host.errors();
}

// A joiner started before the host keeps trying, and gets its match when the host comes.
TEST(TwoPrograms, AJoinerStartedBeforeTheHostWaitsForIt) {
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    uint16_t port = net_program::freePort();
    Program joiner(joinerScreen, join(port), scripted(100));
    ASSERT_TRUE(joiner.waitForError("connecting to", 20));
    std::this_thread::sleep_for(std::chrono::seconds(8));
    Program host(hostScreen, {"--host", std::to_string(port)},
                 withSecret({"DUEL_TEST_SCRIPTED_INPUT=1"}));
    EXPECT_EQ(joiner.waitForExit(120), 0) << joiner.errors();
    EXPECT_NE(joiner.errors().find("the network match begins"), std::string::npos);
    host.key("key", "Escape");
    EXPECT_EQ(host.waitForExit(20), 0) << host.errors();
}

// The red of the driver's notice in its line at the top of the screen.
int noticePixels(const display_testing::Frame& frame) {
    int count = 0;
    for (int y = 15; y < 40 && frame.width > 0; ++y)
        for (int x = 300; x < 560; ++x)
            count += frame.pixel(x, y) == 0xf00000;
    return count;
}

TEST(TwoPrograms, AKilledPeerIsNoticedWithinThreeSecondsAndTheOtherPlaysOn) {
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    uint16_t port = net_program::freePort();
    Program host(hostScreen, {"--host", std::to_string(port)}, withSecret({}));
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    Program joiner(joinerScreen, join(port));
    ASSERT_TRUE(joiner.waitForError("the network match begins", 20));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    display_testing::Frame playing = host.screen();
    joiner.signal(SIGKILL);
    auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(host.waitForError("the other player left", 5));
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(3));
    // The notice at the top of the screen, red under yellow, from the next frame that the
    // side presents, and it plays on as a local match: tank 1 drives away from where it stood.
    display_testing::Frame before = host.screen();
    for (int tries = 0; tries < 20 && noticePixels(before) <= 50; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        before = host.screen();
    }
    EXPECT_EQ(noticePixels(playing), 0);
    EXPECT_GT(noticePixels(before), 50);
    // The match waits for the joiner to come back; Return plays on without it.
    host.key("key", "Return");
    ASSERT_TRUE(host.waitForError("the match goes on here", 5)) << host.errors();
    before = host.screen();
    host.key("keydown", "Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    host.key("keyup", "Up");
    display_testing::Frame after = host.screen();
    ASSERT_EQ(before.rgb.size(), after.rgb.size());
    int changed = 0;
    for (int y = 250; y < 350; ++y)
        for (int x = 450; x < 650; ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_GT(changed, 500);
    host.key("key", "Escape");
    EXPECT_EQ(host.waitForExit(20), 0);
}

TEST(TwoPrograms, AnotherProtocolVersionIsRefusedNamingItOnBothSides) {
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    uint16_t port = net_program::freePort();
    Program host(hostScreen, {"--host", std::to_string(port)}, withSecret({}));
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    Program joiner(joinerScreen, join(port), {"DUEL_TEST_PROTOCOL_VERSION=7"});
    EXPECT_TRUE(joiner.waitForError(
        "the host refused the match: the protocol versions differ (here and there: 7, 1)", 20))
        << joiner.errors();
    EXPECT_TRUE(host.waitForError(
        "refused a player: the protocol versions differ (here and there: 1, 7)", 20))
        << host.errors();
    joiner.key("key", "Escape");
    EXPECT_EQ(joiner.waitForExit(20), 1);
    host.key("key", "Escape");
    EXPECT_EQ(host.waitForExit(20), 0);
}

// A program whose match goes its own way (as one compiled to round differently would) is
// refused at the handshake, both sides naming both identities.
TEST(TwoPrograms, AProgramWhoseMatchBehavesDifferentlyIsRefused) {
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    uint16_t port = net_program::freePort();
    Program host(hostScreen, {"--host", std::to_string(port)}, withSecret({}));
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    Program joiner(joinerScreen, join(port), {"DUEL_TEST_BEHAVIOUR_DRIFT=200"});
    EXPECT_TRUE(joiner.waitForError("the host refused the match: the builds differ", 30))
        << joiner.errors();
    EXPECT_TRUE(host.waitForError("refused a player: the builds differ", 30)) << host.errors();
    joiner.key("key", "Escape");
    EXPECT_EQ(joiner.waitForExit(20), 1);
    host.key("key", "Escape");
    EXPECT_EQ(host.waitForExit(20), 0);
}

TEST(TwoPrograms, AHostThatPlaysDropsMalformedPacketsOfEveryKindAndPlaysOn) {
    VirtualDisplay hostScreen;
    ASSERT_TRUE(hostScreen.started());
    uint16_t port = net_program::freePort();
    // The raw joiner writes ENet's datagrams without the keyed check.
    Program host(hostScreen, {"--host", std::to_string(port), "--unprotected"});
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    // The identity the host computed from its scripted match, as it says it.
    const std::string said = "this program's identity: ";
    ASSERT_TRUE(host.waitForError(" (its scripted match", 20));
    std::string errors = host.errors();
    size_t from = errors.find(said) + said.size();
    std::string build = errors.substr(from, errors.find(" (its scripted match", from) - from);
    raw_joiner::RawJoiner joiner(port, build);
    bool welcomed = false;
    for (int i = 0; i < 2000 && !welcomed; ++i) {
        welcomed = joiner.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(welcomed) << host.errors();
    std::vector<std::vector<unsigned char>> malformed = raw_joiner::malformedPackets(build);
    // The joiner's steps go on at the game's pace until the host holds FRAMES of them, however
    // long a loaded machine takes.
    constexpr uint32_t FRAMES = 240;
    auto start = std::chrono::steady_clock::now();
    uint32_t frame = 0;
    for (; joiner.hostHolds() < FRAMES &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(180);
         ++frame) {
        if (frame % 4 == 0 && frame / 4 < malformed.size())
            joiner.send(malformed[frame / 4], true);
        joiner.send(joiner.inputs(frame + 1, 0), false);
        joiner.service();
        std::this_thread::sleep_until(start + std::chrono::milliseconds(25 * (frame + 1)));
    }
    host.key("key", "Escape");
    ASSERT_EQ(host.waitForExit(20), 0) << host.errors();
    auto figures = net_program::figures(host.errors());
    EXPECT_EQ(figures["malformed"], malformed.size());
    // It kept taking the joiner's inputs all along.
    EXPECT_GE(joiner.hostHolds(), FRAMES);
    EXPECT_GE(figures["confirmed"], FRAMES - MAX_ROLLBACK_STEPS);
}

// The divergence reports go where the screenshots go: a folder of the test's own.
std::string reportFolder() {
    return std::string(DUEL_RUN_DIR) + "/net-reports";
}

std::string runFile(const std::string& name) {
    return reportFolder() + "/" + name;
}

void removeReports() {
    for (const char* role : {"host", "joiner"})
        for (const char* kind : {".txt", ".rec"})
            unlink(runFile(std::string("duel-divergence-") + role + kind).c_str());
}

TEST(TwoPrograms, ADivergenceStopsBothAtItsStepAndTheReportsReplayIt) {
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    removeReports();
    uint16_t port = net_program::freePort();
    std::vector<std::string> env = scripted(2000);
    env.push_back("XDG_PICTURES_DIR=" + reportFolder());
    Program host(hostScreen, {"--host", std::to_string(port)}, withSecret(env));
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    // From the step of index 90 on, which is the 91st.
    env.push_back("DUEL_TEST_DIVERGE_STEP=90");
    Program joiner(joinerScreen, join(port), env);
    const std::string stopped = "the two sides' matches differ at step 91";
    EXPECT_TRUE(host.waitForError(stopped, 30)) << host.errors();
    EXPECT_TRUE(joiner.waitForError(stopped, 30)) << joiner.errors();
    for (Program* side : {&host, &joiner}) {
        side->key("key", "Escape");
        EXPECT_EQ(side->waitForExit(20), 1);
    }
    std::ifstream report(runFile("duel-divergence-host.txt"));
    std::string text((std::istreambuf_iterator<char>(report)), {});
    EXPECT_NE(text.find("after step 91"), std::string::npos) << text;

    // Offline the host's steps agree with its digests; the joiner's part where it went its way.
    VirtualDisplay replayScreen;
    Program clean(replayScreen, {"--replay", runFile("duel-divergence-host.rec")},
                  {"DUEL_REFRESH_HZ=0"});
    EXPECT_EQ(clean.waitForExit(30), 0) << clean.errors();
    Program drifted(replayScreen, {"--replay", runFile("duel-divergence-joiner.rec")},
                    {"DUEL_REFRESH_HZ=0"});
    EXPECT_TRUE(drifted.waitForError("the replay parts from the recording at step 91", 30))
        << drifted.errors();
    drifted.key("key", "Escape");
    EXPECT_EQ(drifted.waitForExit(20), 1);
    removeReports();
}

} // namespace
