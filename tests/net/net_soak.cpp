// The network soak: every case of the line at once, each two duel programs on displays of
// their own over 127.0.0.1 through a relay, both playing the scripted input for
// DUEL_NET_SOAK_STEPS steps (20,000 by default; DUEL_NET_SOAK_ONLY picks cases by a part of
// their name). A quarter of the way in each case's joiner is killed and started again, and the
// match goes on with it for half the steps; one case has two watchers too. Prints per case
// the corrections a second, the deepest, the frames that did not step, the bytes a second
// each way, and the rejoin's state transfer and time to play; fails when a side does not end
// cleanly, finds a divergence, or compared too few steps after the rejoin.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/support/digest_logs.h"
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
    int watchers = 0; // on lines like the joiner's, the first at once, the next halfway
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
    {"rtt 100, 2 watchers", {50, 5, 0.02, 0.01, 0.01, 10}, false, "auto", 2},
};

// Steps the watchers end before the players, so that they reach their end.
constexpr uint32_t WATCHERS_END_EARLIER = 200;

// Watchers of the host's match, each through a line of its own like the joiner's.
struct Watching {
    Watching(const SoakCase& c, uint16_t hostPort, uint32_t steps, const std::string& phrase,
             const std::string& settingsEnv)
        : case_(c), hostPort_(hostPort), steps_(steps), phrase_(phrase),
          settingsEnv_(settingsEnv) {}

    void start(int index) {
        screens_.push_back(std::make_unique<VirtualDisplay>());
        lines_.push_back(std::make_unique<relay::UdpRelay>(hostPort_, case_.line));
        std::vector<std::string> env = {
            settingsEnv_,
            "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(lastStep() + 1),
            logs.env("watcher" + std::to_string(index))};
        programs_.push_back(std::make_unique<Program>(
            *screens_.back(),
            std::vector<std::string>{"--watch", "127.0.0.1:" + std::to_string(lines_.back()->port()),
                                     "--secret", phrase_},
            env));
    }

    // What went wrong, and the figures: each watcher's median delay behind the host and the
    // bytes a second it received from the host (UDP payload, ENet's headers included).
    std::string finish(std::string& figures) {
        std::string failure;
        digest_logs::Log host = logs.read("host");
        for (size_t i = 0; i < programs_.size(); ++i) {
            int exit = programs_[i]->waitForExit(120);
            if (exit != 0)
                failure += " watcher " + std::to_string(i) + " exit " + std::to_string(exit);
            digest_logs::Log watched = logs.read("watcher" + std::to_string(i));
            uint32_t last = lastStep();
            // From the step whose state it started with.
            uint32_t first = watched.empty() ? 0 : watched.begin()->first;
            digest_logs::Comparison seen = digest_logs::compare(host, watched, first, last);
            if (seen.missing || seen.differing)
                failure += " watcher " + std::to_string(i) + " missed " +
                           std::to_string(seen.missing) + " and differed at " +
                           std::to_string(seen.differing) + " steps";
            // Over the last thousand steps, when both have long caught up.
            uint32_t from = last > 1000 ? last - 1000 : 0;
            // Its own account of what it received, over the time it watched.
            double watchedSeconds = 0;
            unsigned long long received = 0, state = 0;
            std::string errors = programs_[i]->errors();
            size_t at = errors.rfind("watch figures:");
            if (at == std::string::npos ||
                std::sscanf(errors.c_str() + errors.find("seconds", at),
                            "seconds %lf received-bytes %llu state-bytes %llu", &watchedSeconds,
                            &received, &state) != 3 ||
                watchedSeconds <= 0)
                failure += " watcher " + std::to_string(i) + " printed no figures";
            char text[200];
            std::snprintf(text, sizeof text,
                          "  watcher %zu: delay %lld ms, B/s from host %5.0f besides its state of "
                          "%llu B (%llu B in %.0f s)",
                          i, static_cast<long long>(digest_logs::medianDelayMs(host, watched, from)),
                          watchedSeconds > 0 ? (received - std::min(received, state)) / watchedSeconds
                                             : 0.0,
                          state, received, watchedSeconds);
            figures += text;
        }
        return failure;
    }

    digest_logs::Folder logs;

  private:
    // The players end at half the steps; the watchers' last step comes before that.
    uint32_t lastStep() const { return steps_ / 2 - WATCHERS_END_EARLIER - 1; }

    const SoakCase& case_;
    uint16_t hostPort_;
    uint32_t steps_;
    std::string phrase_;
    std::string settingsEnv_;
    std::vector<std::unique_ptr<VirtualDisplay>> screens_;
    std::vector<std::unique_ptr<relay::UdpRelay>> lines_;
    std::vector<std::unique_ptr<Program>> programs_;
};

// DUEL_NET_SOAK_ONLY: only the cases whose name holds this text.
bool chosen(const SoakCase& c) {
    const char* only = std::getenv("DUEL_NET_SOAK_ONLY");
    return !only || std::string(c.name).find(only) != std::string::npos;
}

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
    Watching watching(c, port, steps, phrase, settings.env());
    if (c.watchers)
        hostEnv.push_back(watching.logs.env("host"));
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
    for (int i = 0; i < c.watchers; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(steps * 25 / 8));
        watching.start(i);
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
    std::string watcherFigures;
    if (c.watchers)
        failure += watching.finish(watcherFigures);
    char text[768];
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
    return {failure, text + watcherFigures};
}

TEST(NetSoak, EveryLineCasePlaysTheSameMatchOnBothSides) {
    uint32_t steps = soakSteps();
    std::vector<Outcome> outcomes(std::size(CASES));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(CASES); ++i)
        if (chosen(CASES[i]))
            threads.emplace_back([&, i] { outcomes[i] = run(CASES[i], steps); });
    for (std::thread& thread : threads)
        thread.join();
    std::printf("%u steps a case; figures host then joiner; stalled: frames that did not step\n",
                steps);
    for (size_t i = 0; i < std::size(CASES); ++i) {
        if (!chosen(CASES[i]))
            continue;
        std::printf("%s\n", outcomes[i].figures.c_str());
        EXPECT_EQ(outcomes[i].failure, "") << CASES[i].name;
    }
}

} // namespace
