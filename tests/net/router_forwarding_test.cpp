// The host behind a home router of the test's own (network namespaces, NAT by nftables,
// miniupnpd): it asks for the forward, is joined from outside through it alone, and the forward
// goes when the host does; a forward's lease ends it after a crash; without an answering router
// the waiting host says so and nothing hangs.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "net/invite_code.h"
#include "tests/support/net_program.h"
#include "tests/support/router_lab.h"
#include "tests/support/settings_folder.h"

namespace {

using net_program::Program;
using net_program::VirtualDisplay;
using router_lab::Inside;
using router_lab::RouterLab;
using router_lab::Side;

constexpr uint16_t PORT = 24690;
constexpr uint32_t STEPS = 200;

const std::string PORT_TEXT = std::to_string(PORT);
const std::string OUTSIDE = std::string(router_lab::ROUTER_OUTSIDE) + ":" + PORT_TEXT;

std::vector<std::string> hostEnv(const std::string& lease) {
    return {"DUEL_TEST_ROUTER_FORWARDING=1", "DUEL_TEST_ROUTER_LEASE=" + lease,
            "DUEL_TEST_SCRIPTED_INPUT=1", "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(STEPS)};
}

std::unique_ptr<Program> startIn(const RouterLab& lab, Side side, const VirtualDisplay& screen,
                                 const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& env) {
    Inside inside(lab, side);
    if (!inside.entered())
        return nullptr;
    return std::make_unique<Program>(screen, arguments, env);
}

// Whether the router forwards the port, waited for until it is as expected or the time is up.
bool forwardsWithin(const RouterLab& lab, bool expected, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        std::string rules = lab.natRules();
        bool forwards = rules.find(router_lab::HOME_ADDRESS + std::string(":") + PORT_TEXT) !=
                        std::string::npos;
        if (forwards == expected || std::chrono::steady_clock::now() > end)
            return forwards;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

const std::string FORWARDED = "the router forwards UDP port " + PORT_TEXT +
                              " to this machine (UPnP-IGD); it is reached from outside at " +
                              OUTSIDE;

class RouterForwarding : public testing::Test {
  protected:
    void SetUp() override {
        if (!lab.made())
            GTEST_SKIP() << "network namespaces cannot be made here (" << lab.problem()
                         << "): the router test is skipped, not passed";
        ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    }

    RouterLab lab;
    VirtualDisplay hostScreen, joinerScreen;
};

TEST_F(RouterForwarding, TheJoinerReachesTheHostByItsInviteCodeThroughTheForwardUntilItQuits) {
    ASSERT_TRUE(lab.startMiniupnpd());
    auto host = startIn(lab, Side::HOME, hostScreen, {"--host", PORT_TEXT}, hostEnv("600"));
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->waitForError(FORWARDED, 30)) << host->errors();
    EXPECT_TRUE(forwardsWithin(lab, true, 5)) << lab.natRules();

    // One key puts the invite code on the clipboard; it names the router's outer address.
    // A loaded machine may take a while to see the key: press it again now and then, for up
    // to a minute, until the clipboard holds the code.
    std::string code;
    for (int tries = 0; tries < 120 && code.empty(); ++tries) {
        if (tries % 10 == 0)
            host->key("key", "c");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        code = program_run::output("DISPLAY=" + hostScreen.name() +
                                   " timeout 5 xclip -o -selection clipboard 2>/dev/null");
    }
    ASSERT_FALSE(code.empty()) << host->errors();
    EXPECT_TRUE(host->waitForError("the invite code is on the clipboard", 10)) << host->errors();
    EXPECT_EQ(host->errors().find(code), std::string::npos) << "the code is on the terminal";
    JoinTarget target;
    std::string error;
    ASSERT_TRUE(parseJoinTarget(code, 1, target, error)) << error;
    EXPECT_EQ(target.address + ":" + std::to_string(target.port), OUTSIDE);

    auto joiner = startIn(lab, Side::INTERNET, joinerScreen, {"--join", code},
                          {"DUEL_TEST_SCRIPTED_INPUT=1",
                           "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(STEPS)});
    ASSERT_TRUE(joiner);
    ASSERT_EQ(host->waitForExit(90), 0) << host->errors();
    ASSERT_EQ(joiner->waitForExit(90), 0) << joiner->errors();
    // The joiner ends at its own count; the host, told of the leave, may be a frame short of it.
    EXPECT_GE(net_program::figures(joiner->errors())["steps"], STEPS) << joiner->errors();
    for (const Program* side : {host.get(), joiner.get()})
        EXPECT_GT(net_program::figures(side->errors())["compared"], STEPS - 40) << side->errors();
    // Gone with the host that asked for it.
    EXPECT_FALSE(forwardsWithin(lab, false, 5)) << lab.natRules();
}

TEST_F(RouterForwarding, ARouterOfNatPmpAloneForwardsTooUntilTheHostQuits) {
    ASSERT_TRUE(lab.startMiniupnpd(false));
    const std::string phrase = "NPMP-0123-4567-89AB";
    std::vector<std::string> env = hostEnv("600");
    env.push_back("DUEL_TEST_PASS_PHRASE=" + phrase);
    auto host = startIn(lab, Side::HOME, hostScreen, {"--host", PORT_TEXT}, env);
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->waitForError("the router forwards UDP port " + PORT_TEXT +
                                       " to this machine (NAT-PMP); it is reached from outside "
                                       "at " +
                                       OUTSIDE,
                                   30))
        << host->errors();
    EXPECT_TRUE(forwardsWithin(lab, true, 5)) << lab.natRules();
    auto joiner = startIn(lab, Side::INTERNET, joinerScreen, {"--join", OUTSIDE, "--secret", phrase},
                          {"DUEL_TEST_SCRIPTED_INPUT=1",
                           "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(STEPS)});
    ASSERT_TRUE(joiner);
    ASSERT_EQ(host->waitForExit(90), 0) << host->errors();
    ASSERT_EQ(joiner->waitForExit(90), 0) << joiner->errors();
    EXPECT_GT(net_program::figures(host->errors())["compared"], STEPS - 40) << host->errors();
    EXPECT_FALSE(forwardsWithin(lab, false, 5)) << lab.natRules();
}

TEST_F(RouterForwarding, TheSettingOffAsksTheRouterNothing) {
    ASSERT_TRUE(lab.startMiniupnpd());
    SettingsFolder settings("router_forwarding = off\n");
    std::vector<std::string> env = hostEnv("600");
    env.push_back(settings.env());
    auto host = startIn(lab, Side::HOME, hostScreen, {"--host", PORT_TEXT}, env);
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->waitForError("waiting for the other player", 20)) << host->errors();
    // Longer than a router's answer takes when it is asked.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    EXPECT_EQ(host->errors().find("router"), std::string::npos) << host->errors();
    EXPECT_FALSE(forwardsWithin(lab, true, 0)) << lab.natRules();
    host->key("key", "Escape");
    EXPECT_EQ(host->waitForExit(20), 0) << host->errors();
}

TEST_F(RouterForwarding, TheLeaseIsRenewedWhileTheHostLivesAndEndsTheForwardAfterACrash) {
    ASSERT_TRUE(lab.startMiniupnpd());
    auto host = startIn(lab, Side::HOME, hostScreen, {"--host", PORT_TEXT}, hostEnv("4"));
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->waitForError(FORWARDED, 30)) << host->errors();
    // Three leases' time later, renewed, it is still there.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    EXPECT_TRUE(forwardsWithin(lab, true, 0)) << lab.natRules();
    host->signal(SIGKILL);
    EXPECT_EQ(host->waitForExit(10), 128 + SIGKILL);
    EXPECT_FALSE(forwardsWithin(lab, false, 60)) << lab.natRules();
}

TEST_F(RouterForwarding, WithoutAnAnsweringRouterTheHostSaysSoAndIsNotReachedFromOutside) {
    const std::string phrase = "RTER-0123-4567-89AB";
    std::vector<std::string> env = hostEnv("600");
    env.push_back("DUEL_TEST_PASS_PHRASE=" + phrase);
    auto host = startIn(lab, Side::HOME, hostScreen, {"--host", PORT_TEXT}, env);
    ASSERT_TRUE(host);
    ASSERT_TRUE(host->waitForError(
        "no router forwards UDP port " + PORT_TEXT +
            " (no UPnP-IGD router answers; no NAT-PMP router answers); forward it to this "
            "machine by hand",
        30))
        << host->errors();
    auto joiner =
        startIn(lab, Side::INTERNET, joinerScreen, {"--join", OUTSIDE, "--secret", phrase}, {});
    ASSERT_TRUE(joiner);
    // A joiner keeps trying for 30 s before it gives up.
    EXPECT_TRUE(joiner->waitForError("no host answers at " + OUTSIDE, 90)) << joiner->errors();
    joiner->key("key", "Escape");
    EXPECT_EQ(joiner->waitForExit(20), 1);
    host->key("key", "Escape");
    EXPECT_EQ(host->waitForExit(20), 0) << host->errors();
}

} // namespace
