/*
 * Seeds the generator before taking the digest, then fills the steps without running any.
 */
#include "tests/support/staged_replay.h"

#include "input/recorded_match.h"
#include "platform/crt_rand.h"
#include "scene/step_clock.h"

Recording recordingFromHere(uint32_t seed, uint32_t steps, const StepInput& each) {
    Recording recording;
    recording.seed = seed;
    crt::srand(recording.seed);
    recording.startDigest = setUpDigest();
    for (uint32_t i = 0; i < steps; ++i) {
        StepInput step = each;
        // Replaces the given input's clock: from GameClock 100 the steps get 125, 150, 175.
        step.clock = GameClock + 25.0f * float(i + 1);
        recording.steps.push_back(step);
    }
    return recording;
}
