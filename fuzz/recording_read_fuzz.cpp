// Recording files through the reader: any bytes give a recording or a problem, never a fault,
// and a recording read is one the replay can trust (clocks in order and in reach, digests in
// order within the steps).
#include <cmath>
#include <cstdlib>

#include "input/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Recording recording;
    RecordingProblem problem = parseRecording(data, size, recording);
    if (problem.error != RecordingError::None) {
        if (!recording.steps.empty() || !recording.digests.empty() ||
            recordingProblemText(problem, "fuzz").empty())
            std::abort();
        return 0;
    }
    float clock = 0;
    for (const StepInput& step : recording.steps) {
        if (!std::isfinite(step.clock) || step.clock < clock ||
            step.clock - clock > RECORDING_MAX_STEP_MS || step.pause > 1 || step.newRound > 1)
            std::abort();
        clock = step.clock;
    }
    uint32_t steps = 0;
    for (const RecordedDigest& digest : recording.digests) {
        if (digest.steps <= steps || digest.steps > recording.steps.size())
            std::abort();
        steps = digest.steps;
    }
    return 0;
}
