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
    double steps = double(samples.size());
    state.counters["particles"] = particles / steps;
    state.counters["shells"] = shells / steps;
    state.counters["ns_per_particle"] =
        particles > 0 ? samples.mean() * 1e9 * steps / particles : 0.0;
    char name[64];
    std::snprintf(name, sizeof name, "particles %5d, shells %2d", load.particles, load.shells);
    figures().updates[name] = {samples.mean(), particles / steps, shells / steps};
}

BENCHMARK(updateStep)
    ->Name("Update")
    ->ArgNames({"particles", "shells"})
    ->ArgsProduct({{0, 2000, 20000}, {0, 20}})
    ->Iterations(STEPS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
