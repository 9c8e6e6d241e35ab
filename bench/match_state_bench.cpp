// The cost of the whole-state save, restore and digest with a given number of particles: what
// a rollback pays per saved step and per restore 8 steps back.
#include <cstdio>

#include "app/app_state.h"
#include "app/display_device.h"
#include "bench/match_load.h"
#include "bench/samples.h"
#include "game/match_rules.h"
#include "input/match_state.h"

namespace {

constexpr int ITERATIONS = 200;
// How far a restore goes back: the states differ as they do in a rollback.
constexpr int STEPS_BACK = 8;

enum class Operation { Save, Restore, Digest };

void stateCase(benchmark::State& state, Operation operation) {
    MatchLoad load{int(state.range(0)), 0, false};
    settle(load);
    topUp(load);
    MatchState earlier, later;
    saveMatchState(earlier);
    for (int step = 0; step < STEPS_BACK; ++step) {
        GameClock += 25;
        updateMatch(displayDevice(), GameClock * 0.001f);
    }
    saveMatchState(later);
    Samples samples;
    for (auto _ : state) {
        switch (operation) {
        case Operation::Save:
            samples.add(timed(state, [&] { saveMatchState(later); }));
            break;
        case Operation::Restore:
            // Back to the earlier state, then (untimed) forward again.
            samples.add(timed(state, [&] { restoreMatchState(earlier); }));
            restoreMatchState(later);
            break;
        case Operation::Digest:
            samples.add(timed(state, [] { benchmark::DoNotOptimize(matchStateDigest()); }));
            break;
        }
    }
    state.counters["particles"] = liveParticles();
    state.counters["state_kB"] = double(later.bytes.size()) / 1000;
    state.counters["us_median"] = samples.quantile(0.5) * 1e6;
}

// The same particle counts and timing for each operation.
void shape(benchmark::internal::Benchmark* b) {
    b->ArgName("particles")
        ->Arg(0)
        ->Arg(2000)
        ->Arg(20000)
        ->Iterations(ITERATIONS)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
}

BENCHMARK_CAPTURE(stateCase, save, Operation::Save)->Name("MatchState/save")->Apply(shape);
BENCHMARK_CAPTURE(stateCase, restore, Operation::Restore)->Name("MatchState/restore")->Apply(shape);
BENCHMARK_CAPTURE(stateCase, digest, Operation::Digest)->Name("MatchState/digest")->Apply(shape);

} // namespace
