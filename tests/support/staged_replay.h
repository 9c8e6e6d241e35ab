// A replay on the test program's match (tests/support/match_stage.h) of a recording made from
// the match as it stands: seeded, its set-up digest taken, then the same step input a number of
// times, 25 ms apart from the clock on.
#pragma once

#include <cstdint>

#include "input/recording.h"
#include "replay/replay_viewer.h"

Recording recordingFromHere(uint32_t seed, uint32_t steps, const StepInput& each = {});

// The recording and its viewer; a test adds how its frames run.
struct StagedReplay {
    StagedReplay(uint32_t seed, uint32_t steps, const StepInput& each = {})
        : recording(recordingFromHere(seed, steps, each)) {}
    uint32_t at() const { return viewer.position(); }

    Recording recording;
    ReplayViewer viewer{recording};
};
