// Seeking in a recorded match of ten minutes (24,000 steps of both tanks driving with their
// fire controls held, the next round started a second after each wreck): the pre-scan when
// the replay opens, the keyframes' memory, and seeks to random steps in random order, each
// timed alone.
#include <chrono>
#include <cstdio>
#include <random>

#include "app/app_state.h"
#include "app/display_device.h"
#include "bench/bench_modes.h"
#include "bench/game_session.h"
#include "bench/samples.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "input/recorded_match.h"
#include "input/rounds.h"
#include "net/match/test_switches.h"
#include "platform/crt_rand.h"
#include "replay/seekable_replay.h"

namespace {

constexpr uint32_t MATCH_STEPS = 24000;
constexpr int NEXT_ROUND_AFTER = 40;

// Plays the match from the state as it stands, keeping its inputs, and puts the state back.
Recording recordMatch(IDirect3DDevice7* device, uint32_t steps) {
    // Taken before the first step, so that the recording starts from the very state put back at
    // the end.
    MatchState start;
    saveMatchState(start);
    Recording recording;
    recording.seed = crt::randState();
    recording.digestEvery = RECORDING_DIGEST_EVERY;
    recording.startDigest = setUpDigest();
    // The recording's clock is counted here and handed over with each input, 25 ms a step.
    float clock = GameClock;
    int wreckedFor = 0;
    for (uint32_t step = 0; step < steps; ++step) {
        StepInput input;
        for (int player = 0; player < PLAYER_COUNT; ++player)
            input.actions[player] = scriptedActions(player, step) | ACTION_FIRE;
        // Counts the steps in a row on which the round could end, looked at before the step is
        // played. The count must exceed 40, so the 41st such step is the first to ask for a new
        // round; any step on which the round cannot end sets it back to 0.
        wreckedFor = roundCanEnd() ? wreckedFor + 1 : 0;
        input.newRound = wreckedFor > NEXT_ROUND_AFTER;
        clock += 25;
        input.clock = clock;
        advanceMatch(device, input);
        recording.steps.push_back(input);
        // Digests are labelled with the number of steps played, not the index of the last one: the
        // digest taken after index 99 would carry 100.
        if ((step + 1) % RECORDING_DIGEST_EVERY == 0)
            recording.digests.push_back({step + 1, matchStateDigest()});
    }
    restoreMatchState(start);
    return recording;
}

void seekAcrossAMatch(benchmark::State& state) {
    IDirect3DDevice7* device = displayDevice();
    // Static, so the long match is played once even if the benchmark library calls this function
    // again.
    static Recording recording = recordMatch(device, MATCH_STEPS);
    SeekableReplay replay(recording);
    // Started after the replay is constructed, so the pre-scan figure covers open alone.
    auto opening = std::chrono::steady_clock::now();
    if (!replay.open(device)) {
        state.SkipWithError("the match does not replay");
        return;
    }
    double scan = std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count();
    // The fixed seed gives the same seeks on each run. Both ends of the range can be drawn, the
    // position after the last step included.
    std::mt19937 random(24000);
    std::uniform_int_distribution<uint32_t> anyStep(0, replay.end());
    Samples samples;
    for (auto _ : state) {
        // Drawn outside the timed call, so the time is the seek's alone.
        uint32_t step = anyStep(random);
        samples.add(timed(state, [&] { replay.seek(device, step); }));
    }
    int rounds = 0;
    // Each comparison adds 1 for a round start and 0 for other marks.
    for (const ReplayMark& mark : replay.marks())
        rounds += mark.kind == MarkKind::RoundStart;
    state.counters["mean_ms"] = samples.mean() * 1e3;
    state.counters["worst_ms"] = samples.quantile(1.0) * 1e3;
    state.counters["keyframe_MiB"] = replay.keyframes().bytes() / 1048576.0;
    std::printf("seek across %u steps (%d round starts, %zu marks): pre-scan %.2f s; "
                "%zu keyframes every %u steps, %.1f MiB; seek mean %.2f ms, p90 %.2f ms, "
                "worst %.2f ms\n",
                replay.end(), rounds, replay.marks().size(), scan, replay.keyframes().count(),
                replay.keyframes().every(), replay.keyframes().bytes() / 1048576.0,
                samples.mean() * 1e3, samples.quantile(0.9) * 1e3, samples.quantile(1.0) * 1e3);
}

} // namespace

// Plays the whole match in memory first, then writes it out in one pass, with each digest placed
// directly after the step it was taken on.
bool writeScriptedMatch(const char* path, uint32_t steps) {
    Recording recording = recordMatch(displayDevice(), steps);
    RecordingWriter writer(path);
    writer.begin(recording.seed, recording.digestEvery, recording.startDigest);
    // Index of the first digest not yet written. The digests were recorded in rising order of
    // steps, so one forward walk meets them all.
    size_t next = 0;
    for (uint32_t step = 0; step < recording.steps.size(); ++step) {
        writer.step(recording.steps[step]);
        if (next < recording.digests.size() && recording.digests[next].steps == step + 1) {
            writer.digest(step + 1, recording.digests[next].digest);
            ++next;
        }
    }
    return writer.finish();
}

namespace {

BENCHMARK(seekAcrossAMatch)
    ->Name("ReplaySeek")
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int recordMatchRun(const char* path, int steps) {
    SessionOptions options;
    options.warmupFrames = 0;
    bool written = false;
    int code = runGame(options, [&] { written = writeScriptedMatch(path, uint32_t(steps)); });
    // A failed write, or a session that ended before the match was written, gives 1 whatever
    // runGame returned.
    return written ? code : 1;
}
