#include "bench/figures.h"

#include <sys/resource.h>

#include <cstdio>

Figures& figures() {
    static Figures all;
    return all;
}

void printSummary() {
    const Figures& f = figures();
    std::printf("\nUpdate step (5%% trimmed mean, p10-p90) us/step    p10-p90 us   particles  "
                "ns/particle\n");
    for (const auto& [name, u] : f.updates)
        std::printf("  %-36s %9.2f %6.2f-%-7.2f %11.0f %12.2f\n", name.c_str(), u.stepSeconds * 1e6,
                    u.lowSeconds * 1e6, u.highSeconds * 1e6, u.particles,
                    u.particles > 0 ? u.stepSeconds * 1e9 / u.particles : 0.0);
    std::printf("\nWhole frame (median, p10-p90)  particles    fps      ms   p10-p90 ms      cpu ms"
                "    bare ms  bare fps  bare cpu ms  ratio\n");
    for (const auto& [name, frame] : f.frames) {
        FrameFigure bare = f.bare.count(name) ? f.bare.at(name) : FrameFigure{};
        std::printf("  %-28s %9.0f %6.1f %7.2f %6.2f-%-6.2f %8.2f %10.2f %9.1f %12.2f %6.2f\n",
                    name.c_str(), frame.particles, 1 / frame.medianSeconds,
                    frame.medianSeconds * 1e3, frame.lowSeconds * 1e3, frame.highSeconds * 1e3,
                    frame.cpuSeconds * 1e3, bare.medianSeconds * 1e3,
                    bare.medianSeconds > 0 ? 1 / bare.medianSeconds : 0.0, bare.cpuSeconds * 1e3,
                    bare.medianSeconds > 0 ? frame.medianSeconds / bare.medianSeconds : 0.0);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nPeak resident memory of this run: %.1f MB\n", double(usage.ru_maxrss) / 1024);
}
