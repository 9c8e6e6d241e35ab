// Two duel programs through the tests' relay with input delays: chosen from the round trip on
// both sides, and set apart on each side; the match is the same on both whatever they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/net_program.h"
#include "tests/support/settings_folder.h"
#include "tests/support/udp_relay.h"

namespace {

using net_program::Program;
using net_program::VirtualDisplay;

// Plays a match of this many steps between two real programs, with a relay between them that
// delays the traffic. Each side reads its own input_delay from its own settings folder, and both
// get scripted input and a fixed end. After both have exited, the figures they printed show which
// delay each used and how many steps were compared.
constexpr uint32_t STEPS = 400;

struct DelayCase {
    const char* name;
    uint32_t oneWayMs;
    const char* hostSetting;
    const char* joinerSetting;
    uint64_t hostDelay;
    uint64_t joinerDelay;
};

class InputDelay : public testing::TestWithParam<DelayCase> {};

TEST_P(InputDelay, BothSidesPlayTheSameMatchWithTheDelaysTheyChose) {
    const DelayCase& c = GetParam();
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    SettingsFolder hostSettings(std::string("input_delay = ") + c.hostSetting + "\n");
    SettingsFolder joinerSettings(std::string("input_delay = ") + c.joinerSetting + "\n");
    uint16_t port = net_program::freePort();
    // The joiner is given the relay's port, not the host's, so the traffic passes through the
    // delay. The round trip is twice oneWayMs.
    relay::UdpRelay line(port, {c.oneWayMs, 0, 0, 0, 0, 17});
    std::vector<std::string> env = {"DUEL_TEST_SCRIPTED_INPUT=1",
                                    "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(STEPS)};
    std::vector<std::string> hostEnv = env, joinerEnv = env;
    hostEnv.push_back(hostSettings.env());
    joinerEnv.push_back(joinerSettings.env());
    // The phrase reaches the host through its environment and the joiner through --secret; the two
    // must be the same.
    const std::string phrase = "DLAY-0123-4567-89AB";
    hostEnv.push_back("DUEL_TEST_PASS_PHRASE=" + phrase);
    Program host(hostScreen, {"--host", std::to_string(port)}, hostEnv);
    // The joiner is started only once the host says it is waiting, so it never calls a port that
    // is not yet open.
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20));
    Program joiner(joinerScreen,
                   {"--join", "127.0.0.1:" + std::to_string(line.port()), "--secret", phrase},
                   joinerEnv);
    ASSERT_EQ(host.waitForExit(120), 0) << host.errors();
    ASSERT_EQ(joiner.waitForExit(120), 0) << joiner.errors();
    for (const Program* side : {&host, &joiner}) {
        std::string errors = side->errors();
        SCOPED_TRACE(errors);
        EXPECT_EQ(errors.find("differ"), std::string::npos);
        auto figures = net_program::figures(errors);
        // The last steps may end without a comparison, so 60 are allowed for: more than 340 of the
        // 400 must have been compared.
        EXPECT_GT(figures["compared"], STEPS - 60);
        EXPECT_EQ(figures["delay"], side == &host ? c.hostDelay : c.joinerDelay);
        std::printf("%s %s: %s\n", c.name, side == &host ? "host" : "joiner",
                    errors.substr(errors.rfind("network figures:")).c_str());
    }
}

// With auto, a round trip of 200 ms gives a delay of 2 and 500 ms gives 5. A number in the
// settings is used as it is, even 0 on the slow line, and the last case shows that the two sides
// need not agree.
INSTANTIATE_TEST_SUITE_P(Lines, InputDelay,
                         testing::Values(DelayCase{"auto_rtt200", 100, "auto", "auto", 2, 2},
                                         DelayCase{"auto_rtt500", 250, "auto", "auto", 5, 5},
                                         DelayCase{"none_rtt500", 250, "0", "0", 0, 0},
                                         DelayCase{"fixed_0_and_3", 20, "0", "3", 0, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
