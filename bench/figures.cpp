/*
 * Gathers the benchmarks' figures by case name in one shared store and prints them as tables, with
 * the process's peak memory last. Printing only reads the store, so it must follow the benchmarks.
 */
#include "bench/figures.h"

#include <sys/resource.h>

#include <cstdio>

Figures& figures() {
    // Built on the first call; references into its maps stay valid while other cases are added.
    static Figures all;
    return all;
}

void printSummary() {
    const Figures& f = figures();
    std::printf("\nUpdate step (5%% trimmed mean, p10-p90) us/step    p10-p90 us   particles  "
                "ns/particle\n");
    // Rows follow name order, not run order. A 300 us step with 1000 particles gives 300 ns each;
    // without particles the column shows 0.
    for (const auto& [name, u] : f.updates)
        std::printf("  %-36s %9.2f %6.2f-%-7.2f %11.0f %12.2f\n", name.c_str(), u.stepSeconds * 1e6,
                    u.lowSeconds * 1e6, u.highSeconds * 1e6, u.particles,
                    u.particles > 0 ? u.stepSeconds * 1e9 / u.particles : 0.0);
    std::printf("\nProgram's whole frame (median, p10-p90)  particles    fps      ms   p10-p90 ms"
                "   cpu ms  trimmed ms\n");
    for (const auto& [name, frame] : f.frames)
        std::printf("  %-37s %9.0f %6.1f %7.2f %6.2f-%-6.2f %7.2f %9.2f\n", name.c_str(),
                    frame.particles, 1 / frame.medianSeconds, frame.medianSeconds * 1e3,
                    frame.lowSeconds * 1e3, frame.highSeconds * 1e3, frame.cpuSeconds * 1e3,
                    frame.meanSeconds * 1e3);
    std::printf("\nRecorded frames (5%% trimmed mean)  layer ms  p10-p90 ms  cpu ms   floor ms"
                "  p10-p90 ms  cpu ms  ratio  rounds\n");
    for (const auto& [name, layer] : f.replay) {
        // The maps are const here, so operator[] cannot be used; a case with no floor or ratio
        // prints zeros.
        FrameFigure bare = f.bare.count(name) ? f.bare.at(name) : FrameFigure{};
        RatioFigure ratio = f.ratios.count(name) ? f.ratios.at(name) : RatioFigure{};
        std::printf("  %-32s %9.2f %5.2f-%-6.2f %6.2f %9.2f %5.2f-%-6.2f %6.2f %6.3f  "
                    "%.3f-%.3f\n",
                    name.c_str(), layer.meanSeconds * 1e3, layer.lowSeconds * 1e3,
                    layer.highSeconds * 1e3, layer.cpuSeconds * 1e3, bare.meanSeconds * 1e3,
                    bare.lowSeconds * 1e3, bare.highSeconds * 1e3, bare.cpuSeconds * 1e3,
                    ratio.ratio, ratio.lowest, ratio.highest);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes: 204800 prints as 200.0 MB.
    std::printf("\nPeak resident memory of this run: %.1f MB\n", double(usage.ru_maxrss) / 1024);
}
