// How many 25 ms steps a frame takes, and how far into the newest step its picture lies.
//
// Paced, the steps follow the clock: 40 a second whatever the presentation rate. A frame at
// clock time t shows the game at t plus one step (the first frame shows the first step, as a
// frame of the unpaced loop does): it takes every step up to the one that time falls in and
// draws between that step and the one before by the fraction reached. A frame within a small
// tolerance of a step's end shows that step itself, so that frames presented at 40 a second
// each take one step and show it whole. A late frame takes the steps it missed, at most
// MOST_STEPS_A_FRAME; time beyond them is let go, so a stalled machine does not spiral.
//
// Unpaced (tests, benchmarks), every frame takes one step and shows it whole.
#pragma once

#include <cstdint>

struct FrameSteps {
    int steps = 0;
    // Of the newest step: 1 shows it whole; less draws between it and the step before.
    float fraction = 1;
};

class StepSchedule {
  public:
    static constexpr double STEP_MS = 25;
    static constexpr int MOST_STEPS_A_FRAME = 8;
    // How near, in steps, a frame may come to a step's end and show that step whole.
    static constexpr double SNAP = 0.08;

    FrameSteps frameAt(double clockMs, bool paced);
    // The next paced frame starts counting anew (the loop stood still while minimised).
    void restart() { started_ = false; }
    int64_t stepsTaken() const { return taken_; }

  private:
    bool started_ = false;
    double originMs_ = 0; // the clock at the first step
    int64_t taken_ = 0;   // steps taken since the origin
};
