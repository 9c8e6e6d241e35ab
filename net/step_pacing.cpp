/*
 * Averages the gap between both sides' estimates over 16 frames and has the side ahead wait single
 * frames.
 */
#include "net/step_pacing.h"

#include <algorithm>
#include <numeric>

void StepPacing::observe(int localAhead, int remoteAhead) {
    differences_[observed_ % AVERAGED_FRAMES] = localAhead - remoteAhead;
    observed_ += 1;
    sinceWait_ += 1;
}

bool StepPacing::waitThisFrame() {
    int frames = std::min(observed_, AVERAGED_FRAMES);
    if (frames < AVERAGED_FRAMES || sinceWait_ < FRAMES_BETWEEN_WAITS)
        return false;
    int sum = std::accumulate(differences_.begin(), differences_.end(), 0);
    // Half the difference, averaged, of at least one step.
    if (sum < 2 * AVERAGED_FRAMES)
        return false;
    sinceWait_ = 0;
    return true;
}

int stepsAhead(uint32_t localStep, uint32_t remoteNewestStep, uint32_t roundTripMs,
               uint32_t stepMs) {
    // With step 100 received, a 96 ms round trip and 16 ms steps, the other side is taken to be at
    // 103.
    int64_t remotePresent = int64_t{remoteNewestStep} + roundTripMs / 2 / std::max(stepMs, 1u);
    return static_cast<int>(std::clamp<int64_t>(int64_t{localStep} - remotePresent, -127, 127));
}
