// Start-up: from just before the program's process is made to its first presented frame,
// assets included (the process ends there), beside the floor's, a program of its own that opens
// a bare OpenGL window (bench/floor/); and the peak resident memory of the program playing a
// case for a while. Each run is a process of its own.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_modes.h"
#include "bench/frame_cases.h"
#include "bench/game_session.h"
#include "bench/samples.h"
#include "platform/testing.h"

extern char** environ;

namespace {

constexpr int STARTUP_RUNS = 10;
constexpr int PLAY_FRAMES = 150;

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

struct ChildRun {
    bool ok = false;
    double startSeconds = 0;
    rusage usage{};
};

// The shared objects mapped into this process.
size_t sharedLibraries() {
    std::set<std::string> paths;
    if (FILE* maps = std::fopen("/proc/self/maps", "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, maps)) {
            std::string text = line;
            size_t at = text.find('/');
            if (at != std::string::npos && text.find(".so", at) != std::string::npos)
                paths.insert(text.substr(at));
        }
        std::fclose(maps);
    }
    return paths.size();
}

// Runs a program (this one when none is named) with the arguments and waits for it.
ChildRun runChild(std::vector<std::string> arguments, std::string program = {}) {
    ChildRun run;
    if (program.empty())
        program = selfPath();
    std::vector<char*> argv{program.data()};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    run.startSeconds = monotonicSeconds();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return run;
    int status = 0;
    run.ok = wait4(child, &status, 0, &run.usage) == child && WIFEXITED(status);
    return run;
}

double seconds(const timeval& time) {
    return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
}

// Start-up times and peak memory of one kind of child.
struct StartupRuns {
    Samples wall, cpu;
    double peakKilobytes = 0;
    double libraries = 0;
};

// Runs one child that writes the time of its first frame to report; its start-up time, none if
// it showed no frame.
std::optional<double> firstFrame(const std::string& program, const std::string& report,
                                 StartupRuns& runs) {
    std::remove(report.c_str());
    ChildRun run = runChild({"first-frame", report}, program);
    double shown = 0;
    FILE* file = std::fopen(report.c_str(), "r");
    bool read = file && std::fscanf(file, "%lf %lf", &shown, &runs.libraries) == 2;
    if (file)
        std::fclose(file);
    if (!run.ok || !read)
        return std::nullopt;
    runs.wall.add(shown - run.startSeconds);
    runs.cpu.add(seconds(run.usage.ru_utime) + seconds(run.usage.ru_stime));
    runs.peakKilobytes = std::max(runs.peakKilobytes, double(run.usage.ru_maxrss));
    return shown - run.startSeconds;
}

// The program's start-up, each run followed by one of the bare floor so that both meet the
// same load.
void startup(benchmark::State& state) {
    std::string report = "/tmp/duel_bench_first_frame_" + std::to_string(getpid());
    StartupRuns game, bare;
    for (auto _ : state) {
        std::optional<double> time = firstFrame({}, report, game);
        if (!time) {
            state.SkipWithError("the program presented no frame");
            break;
        }
        state.SetIterationTime(*time);
        if (!firstFrame(BARE_WINDOW_PROGRAM, report, bare)) {
            state.SkipWithError("the bare OpenGL window presented no frame");
            break;
        }
    }
    std::remove(report.c_str());
    state.counters["ms_median"] = game.wall.quantile(0.5) * 1e3;
    state.counters["ms_min"] = game.wall.quantile(0) * 1e3;
    state.counters["ms_max"] = game.wall.quantile(1) * 1e3;
    state.counters["cpu_ms_median"] = game.cpu.quantile(0.5) * 1e3;
    state.counters["peak_rss_MB"] = game.peakKilobytes / 1024;
    state.counters["libraries"] = game.libraries;
    state.counters["bare_ms_median"] = bare.wall.quantile(0.5) * 1e3;
    state.counters["bare_ms_min"] = bare.wall.quantile(0) * 1e3;
    state.counters["bare_ms_max"] = bare.wall.quantile(1) * 1e3;
    state.counters["bare_peak_rss_MB"] = bare.peakKilobytes / 1024;
    state.counters["bare_libraries"] = bare.libraries;
}

BENCHMARK(startup)
    ->Name("Startup")
    ->Iterations(STARTUP_RUNS)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void peakMemory(benchmark::State& state) {
    int caseIndex = int(state.range(0));
    for (auto _ : state) {
        ChildRun run = runChild({"play", std::to_string(caseIndex), std::to_string(PLAY_FRAMES)});
        if (!run.ok) {
            state.SkipWithError("the program did not play");
            break;
        }
        state.SetIterationTime(monotonicSeconds() - run.startSeconds);
        state.counters["peak_rss_MB"] = double(run.usage.ru_maxrss) / 1024;
    }
    state.SetLabel(FRAME_CASES[caseIndex].name);
}

BENCHMARK(peakMemory)
    ->Name("PeakMemory")
    ->DenseRange(0, int(std::size(FRAME_CASES)) - 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int firstFrameRun(const char* reportPath) {
    SessionOptions options;
    options.warmupFrames = 1;
    options.onPresent = [&](int present) {
        if (present != 1)
            return;
        double now = monotonicSeconds();
        if (FILE* file = std::fopen(reportPath, "w")) {
            std::fprintf(file, "%.9f %zu\n", now, sharedLibraries());
            std::fclose(file);
        }
    };
    return runGame(options, [] {});
}

int playRun(int caseIndex, int frames) {
    if (caseIndex < 0 || caseIndex >= int(std::size(FRAME_CASES)))
        return 2;
    return runGame(SessionOptions{}, [&] {
        const FrameCase& frameCase = FRAME_CASES[caseIndex];
        settleFrames(frameCase);
        for (int frame = 0; frame < frames; ++frame) {
            topUp(frameCase.load);
            stepFrame();
        }
    });
}
