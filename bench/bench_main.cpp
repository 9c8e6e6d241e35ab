// The benchmark program. Modes:
//   duel_bench [game] [benchmark flags]     update, whole-frame (with bare reference), text and
//                                           computer-opponent
//   benchmarks duel_bench startup [benchmark flags]    start-up to the first frame, peak memory in
//   play duel_bench callgrind                    update instruction counts (under callgrind)
//   duel_bench capture <case 0-3> <frames> <prefix>
//   duel_bench compare <a.ppm> <b.ppm>
//   duel_bench first-frame <report>         (the start-up benchmark's child)
//   duel_bench play <case 0-3> <frames>     (the memory benchmark's child)
//   duel_bench paced <frames>               processor time of normal play, paced
//   duel_bench latency <presses> fire|drive key to screen and present intervals, paced
//   duel_bench record-match <file> <steps>  the seek benchmark's match as a recording
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_modes.h"
#include "bench/figures.h"
#include "bench/game_session.h"

namespace {

int runBenchmarks(const std::string& mode, int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    std::string filter = benchmark::GetBenchmarkFilter();
    bool chosen = !filter.empty() && filter != "." && filter != "all";
    if (mode == "startup")
        return benchmark::RunSpecifiedBenchmarks(chosen ? filter : "^(Startup|PeakMemory)") > 0 ? 0
                                                                                                : 1;
    size_t ran = 0;
    SessionOptions options;
    int code = runGame(options, [&] {
        ran = benchmark::RunSpecifiedBenchmarks(
            chosen ? filter : "^(Update|Frame|Text|MatchState|Bot|Rollback|ReplaySeek)");
        printSummary();
    });
    benchmark::Shutdown();
    return ran > 0 ? code : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 && argv[1][0] != '-' ? argv[1] : "game";
    if (mode == "first-frame" && argc == 3)
        return firstFrameRun(argv[2]);
    if (mode == "play" && argc == 4)
        return playRun(std::atoi(argv[2]), std::atoi(argv[3]));
    if (mode == "paced" && argc == 3)
        return pacedRun(std::atoi(argv[2]));
    if (mode == "latency" && argc == 4)
        return keyLatencyRun(std::atoi(argv[2]), argv[3]);
    if (mode == "callgrind")
        return countInstructions();
    if (mode == "capture" && argc == 5)
        return captureFrame(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (mode == "record-match" && argc == 4)
        return recordMatchRun(argv[2], std::atoi(argv[3]));
    if (mode == "compare" && argc == 4)
        return comparePictures(argv[2], argv[3]);
    if (mode != "game" && mode != "startup")
        return 2;
    if (argc > 1 && argv[1][0] != '-') {
        // The mode word is not a benchmark flag.
        argv[1] = argv[0];
        return runBenchmarks(mode, argc - 1, argv + 1);
    }
    return runBenchmarks(mode, argc, argv);
}
