// Two duel programs through a relay at a 100 ms round trip and 5 % loss: the joining program
// killed and started again, or its line cut for 10 s, comes back into the same match within
// the 30 s the host waits for it, and the two play 2 000 more steps with equal digests. The
// host's waiting notice and its countdown show on its screen while its match stands still.
// Started again after the 30 s, it is told on both sides that its match is over.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "net/match/network_driver.h"
#include "tests/support/net_program.h"
#include "tests/support/udp_relay.h"

namespace {

using net_program::Program;
using net_program::VirtualDisplay;

constexpr uint32_t STEPS_AFTER = 2000;
constexpr const char* PASS_PHRASE = "TEST-0123-4567-89AB";
// The host's match secret, given to it through the test switch.
constexpr const char* HOST_SECRET = "DUEL_TEST_PASS_PHRASE=TEST-0123-4567-89AB";
const relay::Conditions LINE = {50, 0, 0.05, 0, 0, 27};

std::vector<std::string> join(uint16_t port) {
    return {"--join", "127.0.0.1:" + std::to_string(port), "--secret", PASS_PHRASE};
}

std::vector<std::string> scripted(uint32_t endAfter = 0) {
    std::vector<std::string> env = {"DUEL_TEST_SCRIPTED_INPUT=1"};
    if (endAfter)
        env.push_back("DUEL_TEST_END_AFTER_STEPS=" + std::to_string(endAfter));
    return env;
}

size_t count(const std::string& text, const std::string& part) {
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        found += 1;
    return found;
}

// Waits until the program's standard error holds the text `times` times.
bool waitForCount(const Program& program, const std::string& text, size_t times, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (count(program.errors(), text) < times) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The notice's red letters in the lines at the top of the screen.
int noticePixels(const display_testing::Frame& frame, int firstLine, int lastLine) {
    int pixels = 0;
    for (int y = firstLine; y < lastLine && frame.width > 0; ++y)
        for (int x = 0; x < frame.width; ++x)
            pixels += frame.pixel(x, y) == 0xf00000;
    return pixels;
}

int differing(const display_testing::Frame& a, const display_testing::Frame& b, int firstLine,
              int lastLine) {
    int pixels = 0;
    for (int y = firstLine; y < lastLine && a.width > 0 && a.width == b.width; ++y)
        for (int x = 0; x < a.width; ++x)
            pixels += a.pixel(x, y) != b.pixel(x, y);
    return pixels;
}

// Both sides' last match: no divergence, and every step that both confirmed of the 2 000
// after the rejoin compared.
void expectTheSameMatchAfterTheRejoin(const Program& host, const Program& joiner) {
    for (const Program* side : {&host, &joiner}) {
        SCOPED_TRACE(side->errors());
        EXPECT_EQ(side->errors().find("differ"), std::string::npos);
        auto figures = net_program::figures(side->errors());
        EXPECT_GE(figures["compared"], STEPS_AFTER - 2 * MAX_ROLLBACK_STEPS);
        EXPECT_EQ(figures["malformed"], 0u);
        std::string errors = side->errors();
        std::printf("%s: %s\n", side == &host ? "host" : "joiner",
                    errors.substr(errors.rfind("network figures:")).c_str());
    }
    // The host compared every step from the one the match went on at that both confirmed.
    const std::string from = "the network match goes on from step ";
    size_t at = joiner.errors().rfind(from);
    ASSERT_NE(at, std::string::npos);
    uint64_t step = std::stoull(joiner.errors().substr(at + from.size()));
    auto hostFigures = net_program::figures(host.errors());
    auto joinerFigures = net_program::figures(joiner.errors());
    EXPECT_EQ(hostFigures["compared"],
              std::min(hostFigures["confirmed"], joinerFigures["confirmed"]) - step);
}

class Rejoin : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
        port = net_program::freePort();
        line = std::make_unique<relay::UdpRelay>(port, LINE);
        ASSERT_NE(line->port(), 0);
        std::vector<std::string> env = scripted();
        env.push_back(HOST_SECRET);
        host = std::make_unique<Program>(
            hostScreen, std::vector<std::string>{"--host", std::to_string(port)}, env);
        ASSERT_TRUE(host->waitForError("waiting for the other player", 30));
    }
    void TearDown() override {
        if (host) {
            host->key("key", "Escape");
            EXPECT_EQ(host->waitForExit(30), 0) << host->errors();
        }
    }

    VirtualDisplay hostScreen, joinerScreen;
    uint16_t port = 0;
    std::unique_ptr<relay::UdpRelay> line;
    std::unique_ptr<Program> host;
};

TEST_F(Rejoin, AJoinerKilledAndStartedAgainGoesOnWithTheSameMatch) {
    {
        Program first(joinerScreen, join(line->port()), scripted());
        ASSERT_TRUE(first.waitForError("the network match begins", 30)) << first.errors();
        // Some steps of play before the drop (not a measure: any number of them will do).
        std::this_thread::sleep_for(std::chrono::seconds(3));
        first.signal(SIGKILL);
        first.waitForExit(20);
    }
    ASSERT_TRUE(host->waitForError("the match waits", 30)) << host->errors();
    // The notice's two lines and a countdown that changes while the match stands still.
    display_testing::Frame waiting = host->screen();
    for (int tries = 0; tries < 50 && noticePixels(waiting, 15, 60) < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        waiting = host->screen();
    }
    display_testing::Frame later = waiting;
    for (int tries = 0; tries < 50 && differing(waiting, later, 15, 40) == 0; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        later = host->screen();
    }
    display_testing::savePng(waiting, "rejoin_host_waiting.png");
    EXPECT_GT(noticePixels(waiting, 15, 40), 100);
    EXPECT_GT(noticePixels(waiting, 40, 60), 50) << "the line with Return";
    EXPECT_GT(differing(waiting, later, 15, 40), 0) << "the countdown";
    EXPECT_EQ(differing(waiting, later, 100, 600), 0) << "the arena stands still";

    Program again(joinerScreen, join(line->port()), scripted(STEPS_AFTER));
    ASSERT_TRUE(host->waitForError("the other player joined again", 60)) << host->errors();
    ASSERT_EQ(again.waitForExit(600), 0) << again.errors();
    EXPECT_NE(again.errors().find("the network match goes on from step"), std::string::npos);
    ASSERT_TRUE(waitForCount(*host, "network figures:", 2, 60)) << host->errors();
    expectTheSameMatchAfterTheRejoin(*host, again);
}

// Started again at once, before the host noticed the silence: it takes the place of its old
// connection at once.
TEST_F(Rejoin, AJoinerStartedAgainAtOnceGoesOnWithTheSameMatch) {
    constexpr uint32_t STEPS = 200;
    {
        Program first(joinerScreen, join(line->port()), scripted());
        ASSERT_TRUE(first.waitForError("the network match begins", 30)) << first.errors();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        first.signal(SIGKILL);
        first.waitForExit(20);
    }
    Program again(joinerScreen, join(line->port()), scripted(STEPS));
    ASSERT_TRUE(host->waitForError("the other player joined again", 60)) << host->errors();
    ASSERT_EQ(again.waitForExit(120), 0) << again.errors();
    ASSERT_TRUE(waitForCount(*host, "network figures:", 2, 60)) << host->errors();
    for (const Program* side : {host.get(), &again}) {
        EXPECT_EQ(side->errors().find("differ"), std::string::npos) << side->errors();
        EXPECT_GE(net_program::figures(side->errors())["compared"], STEPS - 2 * MAX_ROLLBACK_STEPS)
            << side->errors();
    }
}

TEST_F(Rejoin, AJoinerWhoseLineWasCutFor10SecondsGoesOnWithTheSameMatch) {
    Program joiner(joinerScreen, join(line->port()), scripted(STEPS_AFTER));
    ASSERT_TRUE(joiner.waitForError("the network match begins", 30)) << joiner.errors();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    line->blackout(10000);
    ASSERT_TRUE(host->waitForError("the match waits", 30)) << host->errors();
    ASSERT_TRUE(joiner.waitForError("the host fell silent", 30)) << joiner.errors();
    ASSERT_TRUE(joiner.waitForError("the network match goes on from step", 60))
        << joiner.errors();
    ASSERT_TRUE(host->waitForError("the other player joined again", 30)) << host->errors();
    ASSERT_EQ(joiner.waitForExit(600), 0) << joiner.errors();
    ASSERT_TRUE(waitForCount(*host, "network figures:", 2, 60)) << host->errors();
    expectTheSameMatchAfterTheRejoin(*host, joiner);
}

TEST_F(Rejoin, AJoinerStartedAgainAfterTheWaitIsToldItsMatchIsOver) {
    {
        Program first(joinerScreen, join(line->port()), scripted());
        ASSERT_TRUE(first.waitForError("the network match begins", 30)) << first.errors();
        first.signal(SIGKILL);
        first.waitForExit(20);
    }
    ASSERT_TRUE(host->waitForError("the match waits", 30)) << host->errors();
    ASSERT_TRUE(host->waitForError("the match goes on here", 30 + 60)) << host->errors();
    {
        Program late(joinerScreen, join(line->port()), scripted());
        EXPECT_TRUE(late.waitForError("the match this program left is over", 60))
            << late.errors();
        late.key("key", "Escape");
        EXPECT_EQ(late.waitForExit(30), 1) << late.errors();
    }
    EXPECT_TRUE(host->waitForError("refused a player: the match this program left is over", 30))
        << host->errors();
    // Told so, the same command begins a new match.
    Program next(joinerScreen, join(line->port()), scripted(100));
    EXPECT_EQ(next.waitForExit(120), 0) << next.errors();
    EXPECT_NE(next.errors().find("the network match begins"), std::string::npos);
    EXPECT_TRUE(host->waitForError("a new player joined", 30)) << host->errors();
}

} // namespace
