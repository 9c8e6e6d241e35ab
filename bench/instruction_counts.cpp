// Instruction counts of the update step, stable where timings are not: the program runs under
// callgrind with collection off, and only the update calls are collected.
#include <valgrind/callgrind.h>

#include <cstdio>

#include "app/app_state.h"
#include "app/display_device.h"
#include "bench/bench_modes.h"
#include "bench/game_session.h"
#include "bench/match_load.h"
#include "game/match_rules.h"

namespace {

constexpr int STEPS = 50;

} // namespace

int countInstructions() {
    SessionOptions options;
    options.warmupFrames = 5;
    return runGame(options, [] {
        CALLGRIND_START_INSTRUMENTATION;
        for (int particles : {0, 2000, 20000})
            for (int shells : {0, 20}) {
                MatchLoad load{particles, shells, false};
                settle(load);
                for (int step = 0; step < STEPS; ++step) {
                    topUp(load);
                    GameClock += 25;
                    CALLGRIND_TOGGLE_COLLECT;
                    updateMatch(displayDevice(), GameClock * 0.001f);
                    CALLGRIND_TOGGLE_COLLECT;
                }
                char name[96];
                std::snprintf(name, sizeof name, "update particles=%d shells=%d steps=%d",
                              particles, shells, STEPS);
                CALLGRIND_DUMP_STATS_AT(name);
            }
    });
}
