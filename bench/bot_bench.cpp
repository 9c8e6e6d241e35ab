// The computer opponent's cost: one decision of each of two computers playing each other at a
// level, per step of a match under way (rounds restarted after each wreck), the match update
// itself not counted.
#include "app/app_state.h"
#include "app/display_device.h"
#include "bench/samples.h"
#include "bot/bot_player.h"
#include "game/match_scene.h"
#include "input/match_step.h"
#include "input/rounds.h"
#include "tank/tank.h"

namespace {

constexpr int STEPS = 4000;
constexpr double TRIM = 0.05;

void botDecision(benchmark::State& state) {
    auto level = static_cast<BotLevel>(state.range(0));
    BotPlayer bots[2] = {{tank1, tank2, level, 11}, {tank2, tank1, level, 12}};
    Samples samples;
    int rounds = 0;
    for (auto _ : state) {
        StepInput input;
        samples.add(timed(state,
                          [&] {
                              for (int player = 0; player < 2; ++player)
                                  input.actions[player] = bots[player].chooseActions(player);
                          }) /
                    2);
        input.newRound = roundCanEnd() ? 1 : 0;
        rounds += input.newRound;
        input.clock = GameClock + 25;
        advanceMatch(displayDevice(), input);
    }
    double step = samples.trimmedMean(TRIM);
    state.counters["us_per_step"] = step * 1e6;
    state.counters["p90_us"] = samples.quantile(0.9) * 1e6;
    state.counters["max_us"] = samples.quantile(1.0) * 1e6;
    state.counters["rounds"] = rounds;
}

BENCHMARK(botDecision)
    ->Name("Bot")
    ->ArgNames({"level"})
    ->DenseRange(0, 4)
    ->Iterations(STEPS)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
