// The ways the benchmark program runs, besides the benchmarks themselves.
#pragma once

#include <cstdint>

// The child of the start-up benchmark: writes the monotonic time of its first presented frame
// and the number of shared libraries loaded to reportPath, and ends. Its floor is a program of
// its own, bench/floor/bare_window.cpp.
int firstFrameRun(const char* reportPath);

// The child of the memory benchmark: plays frames whole frames of a case (0 to 3) and ends.
int playRun(int caseIndex, int frames);

// Under valgrind --tool=callgrind: the update cases with only the update step collected, one
// dump of counts per case.
int countInstructions();

// Saves the frame after frames whole frames of a case (0 to 3) as PNG and as PPM under prefix, the
// whole window showing it as prefix_window.png, and beside it the same frame replayed through the
// layer (prefix_replay) and drawn by the bare reference (prefix_bare).
int captureFrame(int caseIndex, int frames, const char* prefix);

// Compares two PPM pictures: the number of differing pixels and the largest difference.
int comparePictures(const char* first, const char* second);

// The ten-minute match of the seek benchmark, as long as asked, written as a recording the
// program replays (the match from its set-up); false when it could not be written.
bool writeScriptedMatch(const char* path, uint32_t steps);
// The same as a mode of its own: the match recorded from the program's set-up, no frame run.
int recordMatchRun(const char* path, int steps);

// Plays frames of normal play presenting at the context's rate (run with DUEL_REFRESH_HZ=40) and
// prints the processor time of all the program's threads as a share of one core.
int pacedRun(int frames);

// Presses a key ("fire": tank 2's fire; "drive": tank 1's Up and Down in turn), each time at a
// random moment, in the real program on the system's clock, and prints the time from each press
// to the first presented frame showing it, and the spread of the times between presents.
int keyLatencyRun(int presses, const char* key);
