// The frame loop's steps against the clock: 40 a second at any presentation rate, one whole
// step a frame at 40 frames a second, evenly spread fractions at other rates, a bounded
// catch-up after a stall, and one step a frame when unpaced.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/step_schedule.h"

namespace {

// The clock (milliseconds) of frame n at a presentation rate, with an optional wobble.
double frameClock(int n, double hertz, double wobble = 0) {
    return 5000 + n * 1000.0 / hertz + ((n % 2) ? wobble : -wobble);
}

struct RateCase {
    double hertz;
};

class StepsInRealTime : public testing::TestWithParam<RateCase> {};

// Over 60 s of the clock the steps are 2,400 whatever the rate: counted by the frames presented
// in that time, against the clock they read.
TEST_P(StepsInRealTime, SixtySecondsOfFramesTakeTwoThousandFourHundredSteps) {
    StepSchedule schedule;
    const double hertz = GetParam().hertz;
    int64_t steps = 0;
    double start = frameClock(0, hertz);
    for (int n = 0; frameClock(n, hertz) - start < 60000; ++n)
        steps += schedule.frameAt(frameClock(n, hertz, 0.4), true).steps;
    EXPECT_NEAR(double(steps), 2400, 10) << hertz << " Hz";
    EXPECT_EQ(steps, schedule.stepsTaken());
}

INSTANTIATE_TEST_SUITE_P(Rates, StepsInRealTime,
                         testing::Values(RateCase{40}, RateCase{60}, RateCase{144},
                                         RateCase{30}, RateCase{1000}));

// At 40 frames a second, every frame takes one step and shows it whole, even when the frames
// come half a millisecond early or late.
TEST(StepSchedule, FortyFramesASecondTakeOneWholeStepEach) {
    StepSchedule schedule;
    for (int n = 0; n < 400; ++n) {
        FrameSteps frame = schedule.frameAt(frameClock(n, 40, 0.5), true);
        ASSERT_EQ(frame.steps, 1) << "frame " << n;
        ASSERT_EQ(frame.fraction, 1.0f) << "frame " << n;
    }
}

// The game time each frame shows moves on by the same amount from frame to frame: two thirds of
// a step at 60 Hz, a fifth of a step and more at 144 Hz.
TEST(StepSchedule, FramesAtOtherRatesShowEvenlySpacedGameTime) {
    for (double hertz : {60.0, 144.0}) {
        StepSchedule schedule;
        std::vector<double> shown;
        for (int n = 0; n < 600; ++n) {
            FrameSteps frame = schedule.frameAt(frameClock(n, hertz), true);
            shown.push_back(double(schedule.stepsTaken() - 1) + frame.fraction);
        }
        const double expected = 40 / hertz;
        for (size_t n = 1; n < shown.size(); ++n)
            ASSERT_NEAR(shown[n] - shown[n - 1], expected, StepSchedule::SNAP + 1e-6)
                << hertz << " Hz, frame " << n;
    }
}

// A frame 5 s late takes at most the bound of steps; the frames after it go on in real time
// from there instead of catching up the rest.
TEST(StepSchedule, AStallCatchesUpABoundedNumberOfStepsAndLetsTheRestGo) {
    StepSchedule schedule;
    schedule.frameAt(0, true);
    schedule.frameAt(25, true);
    FrameSteps late = schedule.frameAt(5025, true);
    EXPECT_EQ(late.steps, StepSchedule::MOST_STEPS_A_FRAME);
    EXPECT_EQ(late.fraction, 1.0f);
    EXPECT_EQ(schedule.frameAt(5050, true).steps, 1);
    EXPECT_EQ(schedule.frameAt(5075, true).steps, 1);
}

// A clock that goes back takes no steps and draws the newest step no further back than the one
// before it.
TEST(StepSchedule, AClockGoingBackTakesNoSteps) {
    StepSchedule schedule;
    schedule.frameAt(1000, true);
    schedule.frameAt(1100, true);
    FrameSteps back = schedule.frameAt(900, true);
    EXPECT_EQ(back.steps, 0);
    EXPECT_GE(back.fraction, 0.0f);
}

// Unpaced (tests, benchmarks) every frame takes one whole step, whatever the clock says; the
// first paced frame after that starts the count afresh, as does a restart.
TEST(StepSchedule, UnpacedFramesTakeOneWholeStepAndPacedOnesStartAfresh) {
    StepSchedule schedule;
    for (double clock : {0.0, 0.0, 1.0, 1000.0}) {
        FrameSteps frame = schedule.frameAt(clock, false);
        EXPECT_EQ(frame.steps, 1);
        EXPECT_EQ(frame.fraction, 1.0f);
    }
    EXPECT_EQ(schedule.frameAt(90000, true).steps, 1);
    EXPECT_EQ(schedule.frameAt(90000, true).steps, 0);
    schedule.restart();
    EXPECT_EQ(schedule.frameAt(200000, true).steps, 1);
}

} // namespace
