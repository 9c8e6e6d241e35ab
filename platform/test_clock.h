// Inside the layer: the clock that stands in for the system's while a test sets it, in
// microseconds, for the parts of the layer that wait on time (the presentation pacing).
#pragma once

#include <cstdint>

bool testClockSet();
uint64_t testClockMicroseconds();
// Moves the test clock on to the given time; an earlier time leaves it where it is.
void advanceTestClockTo(uint64_t microseconds);
