// The figures of a run, gathered from the benchmarks and printed as one summary at the end.
#pragma once

#include <map>
#include <string>

struct UpdateFigure {
    double stepSeconds = 0; // mean without the fastest and slowest 5% of steps
    double lowSeconds = 0;  // 10th percentile
    double highSeconds = 0; // 90th percentile
    double particles = 0;
    double shells = 0;
};

struct FrameFigure {
    double medianSeconds = 0;
    double lowSeconds = 0;  // 10th percentile
    double highSeconds = 0; // 90th percentile
    double cpuSeconds = 0;  // mean processor time of the drawing thread
    double particles = 0;
    double meanSeconds = 0; // mean without the fastest and slowest 5%
};

// The layer's time over the floor's on the same recorded frames: of the trimmed means, and the
// lowest and highest of the rounds.
struct RatioFigure {
    double ratio = 0;
    double lowest = 0;
    double highest = 0;
};

struct Figures {
    std::map<std::string, UpdateFigure> updates;
    std::map<std::string, FrameFigure> frames; // the program's whole frames
    std::map<std::string, FrameFigure> replay; // recorded frames drawn through the layer
    std::map<std::string, FrameFigure> bare;   // the same frames drawn with bare OpenGL
    std::map<std::string, RatioFigure> ratios;
};

Figures& figures();
void printSummary();
