// Start-up: from just before the program's process is made to its first presented frame,
// assets included; and the peak resident memory of that process over a stretch of play.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "bench/bench_modes.h"
#include "bench/game_session.h"
#include "bench/match_load.h"
#include "bench/samples.h"

extern char** environ;

namespace {

constexpr int RUNS = 10;
constexpr int PLAY_FRAMES = 200;

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

std::string selfPath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    path[length] = 0;
    return path;
}

void startup(benchmark::State& state) {
    std::string program = selfPath();
    std::string report = "/tmp/duel_bench_first_frame_" + std::to_string(getpid());
    Samples samples;
    double peakKilobytes = 0;
    for (auto _ : state) {
        std::remove(report.c_str());
        char* argv[] = {program.data(), const_cast<char*>("first-frame"), report.data(), nullptr};
        double start = monotonicSeconds();
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        double firstFrame = 0;
        FILE* file = std::fopen(report.c_str(), "r");
        bool read = file && std::fscanf(file, "%lf", &firstFrame) == 1;
        if (file)
            std::fclose(file);
        if (!read || !WIFEXITED(status)) {
            state.SkipWithError("the program presented no frame");
            break;
        }
        state.SetIterationTime(firstFrame - start);
        samples.add(firstFrame - start);
        peakKilobytes = std::max(peakKilobytes, double(usage.ru_maxrss));
    }
    std::remove(report.c_str());
    state.counters["ms_median"] = samples.quantile(0.5) * 1e3;
    state.counters["ms_min"] = samples.quantile(0) * 1e3;
    state.counters["ms_max"] = samples.quantile(1) * 1e3;
    state.counters["peak_rss_MB"] = peakKilobytes / 1024;
}

BENCHMARK(startup)->Name("Startup")->Iterations(RUNS)->UseManualTime()->Unit(
    benchmark::kMillisecond);

} // namespace

int firstFrameRun(const char* reportPath) {
    SessionOptions options;
    options.warmupFrames = PLAY_FRAMES;
    options.onPresent = [&](int present) {
        if (present != 1)
            return;
        double now = monotonicSeconds();
        if (FILE* file = std::fopen(reportPath, "w")) {
            std::fprintf(file, "%.9f\n", now);
            std::fclose(file);
        }
        holdFireControls(true);
    };
    return runGame(options, [] {});
}
