// The rollback session's costs on the real match (saving and restoring alone are measured as
// MatchState/save and MatchState/restore): a correction of the deepest kind, the state of 8
// steps back loaded and the 8 steps simulated again with their saves and digests, with 0,
// 2,000 and 20,000 live particles. And the bytes a network match sends each way a second, two
// sides over 127.0.0.1 at the game's pace.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/display_device.h"
#include "bench/match_load.h"
#include "bench/samples.h"
#include "net/match/match_rollback_game.h"
#include "net/match/test_switches.h"
#include "net/net_link.h"
#include "net/net_play.h"
#include "net/rollback_session.h"
#include "playfield/smoke_puff.h"

namespace {

constexpr double TRIM = 0.05;

MatchLoad particlesOnly(benchmark::State& state) {
    return {int(state.range(0)), 0, false};
}

void report(benchmark::State& state, const Samples& samples, const char* what) {
    state.counters["us"] = samples.trimmedMean(TRIM) * 1e6;
    state.counters["particles"] = puffCount;
    std::printf("%-22s particles %5d: %8.1f us (p10 %.1f, p90 %.1f)\n", what, puffCount,
                samples.trimmedMean(TRIM) * 1e6, samples.quantile(0.1) * 1e6,
                samples.quantile(0.9) * 1e6);
}

// Both tanks driving and firing, changing every few steps, as the correction sees them.
void correction(benchmark::State& state) {
    MatchLoad load = particlesOnly(state);
    settle(load);
    MatchRollbackGame game;
    game.setDevice(displayDevice());
    std::vector<unsigned char> before;
    std::vector<unsigned char> slots[MAX_ROLLBACK_STEPS];
    uint32_t step = 1000;
    Samples samples;
    for (auto _ : state) {
        topUp(load);
        game.saveState(before);
        samples.add(timed(state, [&] {
            game.loadState(before);
            game.correctionStarted(step);
            for (uint32_t s = 0; s < MAX_ROLLBACK_STEPS; ++s) {
                game.saveState(slots[s]);
                PlayerInput inputs[SESSION_PLAYERS] = {{scriptedActions(0, step + s), 0},
                                                       {scriptedActions(1, step + s), 0}};
                game.advanceStep(step + s, inputs, true);
                benchmark::DoNotOptimize(game.stateDigest());
            }
            game.correctionEnded();
        }));
        step += 1;
    }
    report(state, samples, "8-step correction");
}

BENCHMARK(correction)
    ->Name("Rollback8Steps")
    ->ArgNames({"particles"})
    ->Args({0})
    ->Args({2000})
    ->Args({20000})
    ->Args({50000})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same correction as the session makes it in play: 8 steps played on predictions, the
// input of the first of them arriving unlike its prediction (the others still to come, as
// one message a frame brings them); the advance that follows loads the state 8 steps back,
// simulates them again and plays the next step, saving and digesting what the session saves
// and digests.
void sessionCorrection(benchmark::State& state) {
    MatchLoad load = particlesOnly(state);
    settle(load);
    MatchRollbackGame game;
    game.setDevice(displayDevice());
    RollbackSession session(game, 0);
    constexpr uint32_t BASE = 1000;
    auto local = [&] { return PlayerInput{scriptedActions(0, BASE + session.step()), 0}; };
    Samples samples;
    for (auto _ : state) {
        topUp(load);
        while (session.canAdvance())
            session.advance(local());
        uint32_t first = session.remoteReceived();
        PlayerInput arrived = {static_cast<uint8_t>(scriptedActions(1, BASE + first) ^ 1), 0};
        session.addRemoteInputs(first, &arrived, 1);
        PlayerInput next = local();
        samples.add(timed(state, [&] { session.advance(next); }));
    }
    report(state, samples, "session correction");
}

BENCHMARK(sessionCorrection)
    ->Name("RollbackSession8Steps")
    ->ArgNames({"particles"})
    ->Args({0})
    ->Args({2000})
    ->Args({20000})
    ->Args({50000})
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A game whose steps cost nothing: the traffic depends on the inputs alone.
class NullGame : public RollbackGame {
  public:
    void saveState(std::vector<unsigned char>& state) override { state.assign(1, 0); }
    void loadState(const std::vector<unsigned char>&) override {}
    void advanceStep(uint32_t, const PlayerInput (&)[SESSION_PLAYERS], bool) override {}
    uint64_t stateDigest() override { return 0; }
};

uint32_t nowMs() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Ten seconds of play at 40 steps a second with the scripted inputs.
void networkBytes(benchmark::State& state) {
    constexpr uint32_t SECONDS = 10;
    for (auto _ : state) {
        std::string error;
        BuildIdentity identity{PROTOCOL_VERSION, "bench"};
        auto host = NetLink::host(0, identity, 1, error);
        auto joiner = host ? NetLink::join("127.0.0.1", host->port(), identity, error) : nullptr;
        if (!joiner) {
            state.SkipWithError(error.c_str());
            return;
        }
        std::vector<Message> ignored;
        for (uint32_t start = nowMs();
             nowMs() - start < 3000 &&
             (host->state() != LinkState::PLAYING || joiner->state() != LinkState::PLAYING);) {
            host->poll(nowMs(), ignored);
            joiner->poll(nowMs(), ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        NullGame games[2];
        NetPlay hostPlay(*host, games[0], 0, 25);
        NetPlay joinerPlay(*joiner, games[1], 1, 25);
        LinkFigures hostStart = host->figures(), joinerStart = joiner->figures();
        uint32_t start = nowMs();
        for (uint32_t frame = 0; frame < SECONDS * 40; ++frame) {
            uint32_t now = nowMs();
            hostPlay.frame({scriptedActions(0, hostPlay.session().step()), 0}, now);
            joinerPlay.frame({scriptedActions(1, joinerPlay.session().step()), 0}, now);
            uint32_t next = start + (frame + 1) * 25;
            if (nowMs() < next)
                std::this_thread::sleep_for(std::chrono::milliseconds(next - nowMs()));
        }
        double seconds = (nowMs() - start) / 1000.0;
        double hostToJoiner = (host->figures().bytesSent - hostStart.bytesSent) / seconds;
        double joinerToHost = (joiner->figures().bytesSent - joinerStart.bytesSent) / seconds;
        state.counters["host_to_joiner_Bps"] = hostToJoiner;
        state.counters["joiner_to_host_Bps"] = joinerToHost;
        std::printf("network bytes a second: host to joiner %.0f, joiner to host %.0f "
                    "(UDP payload, ENet's headers included)\n",
                    hostToJoiner, joinerToHost);
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(networkBytes)->Name("RollbackNetworkBytes")->Iterations(1)->UseManualTime();

} // namespace
