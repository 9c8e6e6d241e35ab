// The cost of one match update step (controls, world pass, particles) with a given load.
#include <cstdio>

#include "app/app_state.h"
#include "app/display_device.h"
#include "bench/figures.h"
#include "bench/match_load.h"
#include "bench/samples.h"
#include "game/match_rules.h"
#include "playfield/smoke_puff.h"

namespace {

constexpr int STEPS = 1000;
constexpr double TRIM = 0.05;

void updateStep(benchmark::State& state) {
    MatchLoad load{int(state.range(0)), int(state.range(1)), false};
    settle(load);
    Samples samples;
    double particles = 0, shells = 0;
    for (auto _ : state) {
        topUp(load);
        shells += liveShells();
        GameClock += 25;
        samples.add(timed(state, [] { updateMatch(displayDevice(), GameClock * 0.001f); }));
        particles += puffCount;
    }
    // Steps alternate between two and three particle sub-steps, so the median would pick one of
    // them; the trimmed mean keeps both and leaves out the steps the processor was taken away.
    double steps = double(samples.size());
    double step = samples.trimmedMean(TRIM);
    state.counters["particles"] = particles / steps;
    state.counters["shells"] = shells / steps;
    state.counters["us_per_step"] = step * 1e6;
    state.counters["ns_per_particle"] = particles > 0 ? step * 1e9 * steps / particles : 0.0;
    char name[64];
    std::snprintf(name, sizeof name, "particles %5d, shells %2d", load.particles, load.shells);
    figures().updates[name] = {step, samples.quantile(0.1), samples.quantile(0.9),
                               particles / steps, shells / steps};
}

BENCHMARK(updateStep)
    ->Name("Update")
    ->ArgNames({"particles", "shells"})
    ->ArgsProduct({{0, 2000, 20000}, {0, 20}})
    ->Iterations(STEPS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
