// The whole program run for measuring: WinMain on the test display, the benchmark's work done
// from the message loop once the match is under way.
#pragma once

#include <functional>

struct SessionOptions {
    // Frames the program steps on its own before the work runs.
    int warmupFrames = 40;
    // Called after each of the program's own presents with its number.
    std::function<void(int present)> onPresent;
};

// Runs the program from the run directory with the test clock (moved on by one step per frame)
// and recorded message boxes; calls work between two frame steps, then ends the program.
// Returns the program's exit code.
int runGame(const SessionOptions& options, const std::function<void()>& work);

// One frame step as the message loop makes it, the test clock moved on by the step.
void stepFrame();
