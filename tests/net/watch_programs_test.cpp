// Watchers of a match between two real programs over 127.0.0.1, each program on a virtual
// display of its own: two that come at different steps know every confirmed step's digest as
// the players do, a watcher killed in the middle changes no step of the players' match, and a
// watcher goes on watching after the joiner dropped and joined again.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/digest_logs.h"
#include "tests/support/net_program.h"
#include "tests/support/settings_folder.h"
#include "tests/support/udp_relay.h"

namespace {

using digest_logs::Log;
using net_program::Program;
using net_program::VirtualDisplay;

constexpr uint32_t STEPS = 1200;
// The watchers end this many steps before the players, so that they reach their end.
constexpr uint32_t WATCHERS_END_EARLIER = 100;
constexpr const char* PASS_PHRASE = "WTCH-0123-4567-89AB";

// Waits until the named log holds this many steps; false after the deadline.
bool waitForSteps(const digest_logs::Folder& logs, const std::string& name, size_t steps,
                  int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (logs.read(name).size() >= steps)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Pixels of the overlay's dark green in the row under the input delay's, where "Diváků: N"
// stands while any watch (the line is written at 65, 210).
int watchersLinePixels(const display_testing::Frame& frame) {
    int count = 0;
    for (int y = 210; y < 226; ++y)
        for (int x = 60; x < 200; ++x) {
            uint32_t p = frame.pixel(x, y);
            int r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;
            count += r < 40 && g > 96 && g < 170 && b < 40 ? 1 : 0;
        }
    return count;
}

class WatchPrograms : public testing::Test {
  protected:
    std::vector<std::string> env(const std::string& log, uint32_t steps) const {
        return {"DUEL_TEST_SCRIPTED_INPUT=1", "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(steps),
                logs.env(log), settings.env()};
    }
    std::vector<std::string> watch() const {
        return {"--watch", "127.0.0.1:" + std::to_string(port), "--secret", PASS_PHRASE};
    }

    // The players' match, with `during` run once it plays; both must end well.
    void play(const std::string& prefix, const std::function<void()>& during) {
        VirtualDisplay hostScreen, joinerScreen;
        ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
        relay::UdpRelay line(port, {30, 5, 0.02, 0, 0, 29});
        std::vector<std::string> hostEnv = env(prefix + "host", STEPS);
        hostEnv.push_back(std::string("DUEL_TEST_PASS_PHRASE=") + PASS_PHRASE);
        hostEnv.push_back("DUEL_TEST_SEED=20261225");
        Program host(hostScreen, {"--host", std::to_string(port)}, hostEnv);
        ASSERT_TRUE(host.waitForError("waiting for the other player", 30)) << host.errors();
        Program joiner(joinerScreen,
                       {"--join", "127.0.0.1:" + std::to_string(line.port()), "--secret",
                        PASS_PHRASE},
                       env(prefix + "joiner", STEPS));
        ASSERT_TRUE(host.waitForError("the network match begins", 30)) << host.errors();
        during();
        ASSERT_EQ(host.waitForExit(300), 0) << host.errors();
        ASSERT_EQ(joiner.waitForExit(60), 0) << joiner.errors();
        for (const Program* side : {&host, &joiner}) {
            std::string errors = side->errors();
            EXPECT_EQ(errors.find("differ"), std::string::npos) << errors;
            EXPECT_GE(net_program::figures(errors)["steps"], STEPS) << errors;
        }
    }

    // Input delay 0: the scripted inputs make the same match whatever the line does.
    SettingsFolder settings{"input_delay = 0\n"};
    digest_logs::Folder logs;
    uint16_t port = net_program::freePort();
};

TEST_F(WatchPrograms, TwoComingAtDifferentStepsKnowEveryDigestAndOneKilledChangesNothing) {
    // The match without watchers first: what the players' steps are without them.
    play("alone-", [] {});
    if (HasFatalFailure())
        return;

    const uint32_t lateFrom = 500, killedAt = 700;
    std::unique_ptr<Program> early, late, killed;
    VirtualDisplay earlyScreen, lateScreen, killedScreen;
    ASSERT_TRUE(earlyScreen.started() && lateScreen.started() && killedScreen.started());
    uint32_t watchersEnd = STEPS - WATCHERS_END_EARLIER;
    play("", [&] {
        early = std::make_unique<Program>(earlyScreen, watch(), env("early", watchersEnd));
        killed = std::make_unique<Program>(killedScreen, watch(), env("killed", watchersEnd));
        ASSERT_TRUE(waitForSteps(logs, "host", lateFrom, 120));
        late = std::make_unique<Program>(lateScreen, watch(), env("late", watchersEnd));
        ASSERT_TRUE(waitForSteps(logs, "host", killedAt, 120));
        killed->signal(SIGKILL);
    });
    ASSERT_TRUE(early && late && killed);
    EXPECT_EQ(early->waitForExit(120), 0) << early->errors();
    EXPECT_EQ(late->waitForExit(120), 0) << late->errors();
    EXPECT_EQ(killed->waitForExit(20), 128 + SIGKILL);

    Log alone = logs.read("alone-host");
    Log host = logs.read("host");
    Log joiner = logs.read("joiner");
    // Every step the players confirmed is as without the watchers, on both sides.
    ASSERT_GE(host.size(), STEPS - 8);
    digest_logs::Comparison players = digest_logs::compare(alone, host, 0, STEPS - 9);
    EXPECT_EQ(players.missing, 0u);
    EXPECT_EQ(players.differing, 0u);
    EXPECT_EQ(digest_logs::compare(host, joiner, 0, STEPS - 9).differing, 0u);
    EXPECT_EQ(digest_logs::compare(alone, logs.read("alone-joiner"), 0, STEPS - 9).differing, 0u);

    // Each watcher started from the state at a confirmed step (the late one well into the
    // match) and knew every step's digest from there on as the players did.
    for (const char* name : {"early", "late"}) {
        SCOPED_TRACE(name);
        Log watched = logs.read(name);
        ASSERT_FALSE(watched.empty());
        uint32_t first = watched.begin()->first;
        if (std::string(name) == "late") {
            EXPECT_GE(first, lateFrom - 2 * 8);
        }
        digest_logs::Comparison seen = digest_logs::compare(host, watched, first, watchersEnd - 1);
        EXPECT_EQ(seen.missing, 0u);
        EXPECT_EQ(seen.differing, 0u);
        EXPECT_EQ(seen.common, watchersEnd - first);
        EXPECT_EQ(digest_logs::compare(joiner, watched, first, watchersEnd - 1).differing, 0u);
    }
    Log killedLog = logs.read("killed");
    ASSERT_GT(killedLog.size(), killedAt / 2);
    EXPECT_EQ(digest_logs::compare(host, killedLog, killedLog.begin()->first,
                                   killedLog.rbegin()->first)
                  .differing,
              0u);

    // Figures, not asserted: how far behind the players the watchers play, and their traffic.
    std::printf("median delay behind the host: early %lld ms, late %lld ms (its last 300 steps)\n",
                static_cast<long long>(digest_logs::medianDelayMs(host, logs.read("early"), 100)),
                static_cast<long long>(
                    digest_logs::medianDelayMs(host, logs.read("late"), watchersEnd - 300)));
    for (const Program* watcher : {early.get(), late.get()}) {
        std::string errors = watcher->errors();
        size_t figures = errors.rfind("watch figures:");
        if (figures != std::string::npos)
            std::printf("%s", errors.substr(figures).c_str());
    }
}

// The joiner killed and started again: the watcher waits through the rejoin, then goes on from
// the state the match went on from, every step it played as the host's.
TEST_F(WatchPrograms, AWatcherGoesOnAfterTheJoinerComesBack) {
    VirtualDisplay hostScreen, joinerScreen, watcherScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started() && watcherScreen.started());
    std::vector<std::string> hostEnv = env("host", STEPS);
    hostEnv.push_back(std::string("DUEL_TEST_PASS_PHRASE=") + PASS_PHRASE);
    Program host(hostScreen, {"--host", std::to_string(port)}, hostEnv);
    ASSERT_TRUE(host.waitForError("waiting for the other player", 30)) << host.errors();
    std::vector<std::string> joining = {"--join", "127.0.0.1:" + std::to_string(port), "--secret",
                                        PASS_PHRASE};
    auto joiner = std::make_unique<Program>(joinerScreen, joining, env("joiner", STEPS));
    ASSERT_TRUE(host.waitForError("the network match begins", 30)) << host.errors();
    ASSERT_TRUE(waitForSteps(logs, "host", 40, 60));
    display_testing::Frame alone = host.screen();
    const uint32_t watchersEnd = STEPS - WATCHERS_END_EARLIER;
    Program watcher(watcherScreen, watch(), env("watcher", watchersEnd));
    ASSERT_TRUE(waitForSteps(logs, "watcher", 300, 120)) << watcher.errors();
    // The host's overlay says that one watches; it said nothing of it before.
    display_testing::Frame watched = host.screen();
    display_testing::savePng(alone, "watch_host_alone.png");
    display_testing::savePng(watched, "watch_host_watched.png");
    EXPECT_LT(watchersLinePixels(alone), 20);
    EXPECT_GT(watchersLinePixels(watched), 100);
    joiner->signal(SIGKILL);
    EXPECT_EQ(joiner->waitForExit(20), 128 + SIGKILL);
    joiner = std::make_unique<Program>(joinerScreen, joining, env("joiner-again", STEPS));
    ASSERT_TRUE(host.waitForError("the other player joined again", 60)) << host.errors();
    EXPECT_EQ(watcher.waitForExit(180), 0) << watcher.errors();
    EXPECT_EQ(host.waitForExit(120), 0) << host.errors();
    EXPECT_EQ(joiner->waitForExit(60), 0) << joiner->errors();

    Log hostLog = logs.read("host");
    Log watchedLog = logs.read("watcher");
    ASSERT_FALSE(watchedLog.empty());
    // It played on after the rejoin, from a state the host sent it then.
    EXPECT_GE(watchedLog.rbegin()->first, watchersEnd - 1);
    EXPECT_NE(watcher.errors().find("the match is over; waiting for the next"), std::string::npos)
        << watcher.errors();
    size_t states = 0;
    for (size_t at = 0; (at = watcher.errors().find("the match's state at step", at)) !=
                        std::string::npos;
         ++at)
        states += 1;
    // One when it came, one after the rejoin.
    EXPECT_EQ(states, 2u) << watcher.errors();
    digest_logs::Comparison seen =
        digest_logs::compare(hostLog, watchedLog, watchedLog.begin()->first, watchersEnd - 1);
    EXPECT_EQ(seen.differing, 0u);
    EXPECT_EQ(seen.missing, 0u);
    for (uint32_t step = watchedLog.begin()->first; step < watchersEnd; ++step)
        if (!watchedLog.count(step))
            ADD_FAILURE() << "the watcher lacks step " << step << "\n" << watcher.errors()
                          << host.errors();
}

} // namespace
