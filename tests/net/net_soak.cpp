// The network soak: every case of the line at once, each two duel programs on displays of
// their own over 127.0.0.1 through a relay, both playing the scripted input for
// DUEL_NET_SOAK_STEPS steps (20,000 by default). A quarter of the way in each case's joiner is
// killed and started again, and the match goes on with it for half the steps. Prints per case
// the corrections a second, the deepest, the frames that did not step, the bytes a second
// each way, and the rejoin's state transfer and time to play; fails when a side does not end
// cleanly, finds a divergence, or compared too few steps after the rejoin.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/support/net_program.h"
#include "tests/support/settings_folder.h"
#include "tests/support/udp_relay.h"

namespace {

using net_program::Program;
using net_program::VirtualDisplay;

struct SoakCase {
    const char* name;
    relay::Conditions line;
    bool blackout;                   // every packet lost for one second halfway
    const char* inputDelay = "auto"; // both sides' setting
};

const SoakCase CASES[] = {
    {"rtt 0", {0, 0, 0, 0, 0, 1}, false},
    {"rtt 50", {25, 5, 0, 0.01, 0.01, 2}, false},
    {"rtt 100", {50, 5, 0, 0.01, 0.01, 3}, false},
    {"rtt 200", {100, 5, 0, 0.01, 0.01, 4}, false},
    {"rtt 100, loss 5 %", {50, 5, 0.05, 0.01, 0.01, 5}, false},
    {"rtt 200, loss 20 %", {100, 5, 0.20, 0.01, 0.01, 7}, false},
    {"rtt 50, 1 s blackout", {25, 5, 0, 0, 0, 6}, true},
    {"rtt 200, input delay 0", {100, 5, 0, 0.01, 0.01, 8}, false, "0"},
    {"rtt 200, input delay 2", {100, 5, 0, 0.01, 0.01, 9}, false, "2"},
};

uint32_t soakSteps() {
    const char* steps = std::getenv("DUEL_NET_SOAK_STEPS");
    return steps ? uint32_t(std::strtoul(steps, nullptr, 10)) : 20000;
}

struct Outcome {
    std::string failure;
    std::string figures;
};

Outcome run(const SoakCase& c, uint32_t steps) {
    VirtualDisplay hostScreen, joinerScreen;
    if (!hostScreen.started() || !joinerScreen.started())
        return {"no virtual display", ""};
    uint16_t port = net_program::freePort();
    relay::UdpRelay line(port, c.line);
    SettingsFolder settings(std::string("input_delay = ") + c.inputDelay + "\n");
    std::vector<std::string> env = {"DUEL_TEST_SCRIPTED_INPUT=1",
                                    // Counted from the rejoin: the match's second half.
                                    "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(steps / 2),
                                    settings.env()};
    const std::string phrase = "SOAK-0123-4567-89AB";
    std::vector<std::string> hostEnv = env;
    hostEnv.push_back("DUEL_TEST_PASS_PHRASE=" + phrase);
    Program host(hostScreen, {"--host", std::to_string(port)}, hostEnv);
    if (!host.waitForError("waiting for the other player", 30))
        return {"the host did not start: " + host.errors(), ""};
    std::vector<std::string> joining = {"--join", "127.0.0.1:" + std::to_string(line.port()),
                                        "--secret", phrase};
    std::string dropped;
    {
        Program first(joinerScreen, joining, env);
        if (!host.waitForError("the network match begins", 30))
            return {"no match: " + host.errors() + first.errors(), ""};
        std::this_thread::sleep_for(std::chrono::milliseconds(steps * 25 / 4));
        first.signal(SIGKILL);
        first.waitForExit(20);
        dropped = first.errors();
    }
    // The match goes on with the program started again for half the steps, from its rejoin.
    Program joiner(joinerScreen, joining, env);
    if (!host.waitForError("the other player joined again", 60))
        return {"no rejoin: " + host.errors() + joiner.errors(), ""};
    auto start = std::chrono::steady_clock::now();
    // The figures a second are those of the match after the rejoin.
    uint64_t toJoinerBefore = line.towardsJoiner().bytes;
    uint64_t toHostBefore = line.towardsHost().bytes;
    int seconds = int(steps / 40) * 3 + 60;
    if (c.blackout) {
        std::this_thread::sleep_for(std::chrono::milliseconds(steps * 25 / 4));
        line.blackout(1000);
    }
    int joinerExit = joiner.waitForExit(seconds);
    int hostExit = host.waitForExit(120);
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string failure;
    auto h = net_program::figures(host.errors());
    auto j = net_program::figures(joiner.errors());
    if (hostExit != 0 || joinerExit != 0)
        failure = "exit codes " + std::to_string(hostExit) + " and " + std::to_string(joinerExit);
    for (const std::string& errors : {host.errors(), joiner.errors()})
        if (errors.find("differ") != std::string::npos)
            failure += " a divergence: " + errors;
    if (h["compared"] + 200 < steps / 2 || j["compared"] + 200 < steps / 2)
        failure += " compared only " + std::to_string(h["compared"]) + " and " +
                   std::to_string(j["compared"]) + " steps";
    // The joiner's own account of its rejoin: bytes of state, and milliseconds from its start
    // to play.
    unsigned long long transferBytes = 0, toPlayMs = 0;
    size_t at = joiner.errors().find("the state transfer took ");
    if (at == std::string::npos ||
        std::sscanf(joiner.errors().c_str() + at,
                    "the state transfer took %llu bytes; play went on %llu ms", &transferBytes,
                    &toPlayMs) != 2)
        failure += " no state transfer";
    char text[640];
    std::snprintf(text, sizeof text,
                  "%-22s %6.0f s  corrections/s %5.2f %5.2f  again/s %5.2f %5.2f  deepest %u %u  "
                  "stalled %llu %llu  "
                  "B/s to joiner %5.0f  to host %5.0f  rtt %llu ms  delay %llu %llu  "
                  "rejoin %llu bytes %llu ms",
                  c.name, elapsed, h["corrections"] / elapsed, j["corrections"] / elapsed,
                  h["again"] / elapsed, j["again"] / elapsed,
                  unsigned(h["deepest"]), unsigned(j["deepest"]),
                  (unsigned long long)(h["waited-input"] + h["waited-pace"]),
                  (unsigned long long)(j["waited-input"] + j["waited-pace"]),
                  (line.towardsJoiner().bytes - toJoinerBefore) / elapsed,
                  (line.towardsHost().bytes - toHostBefore) / elapsed,
                  (unsigned long long)h["rtt"], (unsigned long long)h["delay"],
                  (unsigned long long)j["delay"], transferBytes, toPlayMs);
    return {failure, text};
}

TEST(NetSoak, EveryLineCasePlaysTheSameMatchOnBothSides) {
    uint32_t steps = soakSteps();
    std::vector<Outcome> outcomes(std::size(CASES));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(CASES); ++i)
        threads.emplace_back([&, i] { outcomes[i] = run(CASES[i], steps); });
    for (std::thread& thread : threads)
        thread.join();
    std::printf("%u steps a case; figures host then joiner; stalled: frames that did not step\n",
                steps);
    for (size_t i = 0; i < std::size(CASES); ++i) {
        std::printf("%s\n", outcomes[i].figures.c_str());
        EXPECT_EQ(outcomes[i].failure, "") << CASES[i].name;
    }
}

} // namespace
