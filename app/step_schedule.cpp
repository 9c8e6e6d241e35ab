/*
 * Turns a clock reading into the steps due and the fraction to draw, carrying the origin and the
 * step count from call to call.
 */
#include "app/step_schedule.h"

#include <cmath>

FrameSteps StepSchedule::frameAt(double clockMs, bool paced) {
    if (!paced) {
        started_ = false;
        ++taken_;
        return {1, 1};
    }
    if (!started_) {
        started_ = true;
        originMs_ = clockMs;
        taken_ = 0;
    }
    // The game time this frame shows, in steps since the origin, the first step being 1.
    double shown = (clockMs - originMs_) / STEP_MS + 1;
    // At 35 ms shown is 2.4, so step 3 is due and drawn at 0.4.
    auto due = static_cast<int64_t>(std::ceil(shown - SNAP));
    if (due - taken_ > MOST_STEPS_A_FRAME) {
        int64_t dropped = due - taken_ - MOST_STEPS_A_FRAME;
        // Moving the origin keeps dropped steps from falling due again.
        originMs_ += double(dropped) * STEP_MS;
        shown -= double(dropped);
        due -= dropped;
    }
    FrameSteps frame;
    if (due > taken_) {
        frame.steps = static_cast<int>(due - taken_);
        taken_ = due;
    }
    double fraction = shown - double(taken_ - 1);
    frame.fraction = fraction >= 1 - SNAP ? 1.0f : static_cast<float>(std::fmax(fraction, 0.0));
    return frame;
}
