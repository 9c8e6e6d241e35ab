// Both players drive: forward, backward, turning; the arena edge stops a tank, and a tank that
// runs into a crate pushes it away with the crate's sound.
#include <gtest/gtest.h>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

// Frames of the script, in the order they happen.
constexpr int BEFORE = 9;
// Tank 1 drives forward into crate 3 (touching it at about frame 29) and rolls to a stop.
constexpr int TANK1_FORWARD = 10, TANK1_FORWARD_END = 40, TANK1_STOPPED = 55;
constexpr int CRATE_SLID = 100;
// Tank 2 drives forward to the arena's edge (reached at about frame 320, its last creeping steps
// by 335) and keeps pushing.
constexpr int TANK2_FORWARD = 150, AT_EDGE = 340, STILL_AT_EDGE = 356, TANK2_FORWARD_END = 360;
constexpr int TANK2_BACKWARD = 370, TANK2_BACKWARD_END = 400;
constexpr int TANK1_BACKWARD = 410, TANK1_BACKWARD_END = 430, BOTH_STOPPED = 455;
// Both turn on the spot for 30 frames, about 43 degrees.
constexpr int TURN = 460, TURN_END = 490;

class Driving : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = "driving";
        script.frames = TURN_END + 5;
        script.captures = {BEFORE,       TANK1_STOPPED, CRATE_SLID,     TANK2_FORWARD,
                           AT_EDGE,      STILL_AT_EDGE, TANK2_BACKWARD, TANK1_BACKWARD,
                           BOTH_STOPPED, TURN,          TURN_END};
        play::hold(script.inputs, SDL_SCANCODE_UP, TANK1_FORWARD, TANK1_FORWARD_END);
        // The start sound fades before the tank reaches the crate, so the crate is heard alone.
        script.inputs.push_back(play::waitRealTime(TANK1_FORWARD + 10, 1500));
        play::hold(script.inputs, SDL_SCANCODE_W, TANK2_FORWARD, TANK2_FORWARD_END);
        play::hold(script.inputs, SDL_SCANCODE_S, TANK2_BACKWARD, TANK2_BACKWARD_END);
        play::hold(script.inputs, SDL_SCANCODE_DOWN, TANK1_BACKWARD, TANK1_BACKWARD_END);
        play::hold(script.inputs, SDL_SCANCODE_LEFT, TURN, TURN_END);
        play::hold(script.inputs, SDL_SCANCODE_D, TURN, TURN_END);
        played = new play::Played(play::play(script));
    }
    static void TearDownTestSuite() { delete played; }

    static const display_testing::Frame& frame(int n) { return played->frame(n); }

    static play::Played* played;
};
play::Played* Driving::played = nullptr;

// Crate 3 stands right of tank 1 at the start.
constexpr Region CRATE3_AREA = {620, 200, 800, 360};

Spot crate3At(const display_testing::Frame& frame) {
    Spot spot;
    EXPECT_TRUE(play::densestWindow(frame, CRATE3_AREA, 30, 30, crateColour, &spot.x, &spot.y));
    return spot;
}

TEST_F(Driving, TheProgramRanTheWholeScript) {
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_EQ(played->presents, TURN_END + 5);
    EXPECT_FALSE(played->overran);
}

// The camera keeps both tanks side by side, so driving away from the other tank widens the gap
// between them on the screen and driving back narrows it.
TEST_F(Driving, ForwardDrivesAwayFromTheOtherTankAndBackwardBack) {
    EXPECT_GT(tankGap(frame(TANK1_STOPPED)), tankGap(frame(BEFORE)) + 8) << "tank 1 forward";
    EXPECT_GT(tankGap(frame(AT_EDGE)), tankGap(frame(TANK2_FORWARD)) + 100) << "tank 2 forward";
    EXPECT_LT(tankGap(frame(TANK1_BACKWARD)), tankGap(frame(TANK2_BACKWARD)) - 5)
        << "tank 2 backward";
    EXPECT_LT(tankGap(frame(BOTH_STOPPED)), tankGap(frame(TANK1_BACKWARD)) - 5)
        << "tank 1 backward";
}

TEST_F(Driving, TheArenaEdgeStopsTheTankWhileItsTreadKeepsRunning) {
    const display_testing::Frame& before = frame(AT_EDGE);
    const display_testing::Frame& after = frame(STILL_AT_EDGE);
    Spot tank2 = tank2At(after);
    EXPECT_NEAR(tank2.x, tank2At(before).x, 1);
    // The forward key is still held: every step moves the tank, finds it outside the arena and
    // takes it back, and its tracks turn twice. Only the treads along the tank's near and far
    // sides change; the hull between them stays.
    Region tank = play::around(int(tank2.x), int(tank2.y), 50, 26);
    Region hull = play::around(int(tank2.x), int(tank2.y), 30, 6);
    int tankChanges = play::countChanged(before, after, tank);
    EXPECT_GE(tankChanges, 15);
    EXPECT_EQ(play::countChanged(before, after, hull), 0);
    EXPECT_EQ(play::countChanged(before, after, {0, 0, 800, 600}), tankChanges);
}

TEST_F(Driving, TurningOnTheSpotTurnsTheTanksPictures) {
    const display_testing::Frame& before = frame(TURN);
    const display_testing::Frame& after = frame(TURN_END);
    // Tank 1 seen from the side is wide and low; turned by about 43 degrees it shows taller.
    Region tank1Before = play::boundsOf(before, ARENA_BAND, tank1Colour);
    Region tank1After = play::boundsOf(after, ARENA_BAND, tank1Colour);
    EXPECT_GE((tank1After.bottom - tank1After.top) - (tank1Before.bottom - tank1Before.top), 10);
    EXPECT_LE(tank1After.right - tank1After.left, tank1Before.right - tank1Before.left - 5);
    Region tank2 = play::around(int(tank2At(before).x), int(tank2At(before).y), 60, 40);
    int tank2Changes = play::countChanged(before, after, tank2);
    EXPECT_GE(tank2Changes, 400);
    // Turning on the spot leaves the centres where they were, so the camera stays: nothing else
    // changes on the screen.
    Region tank1 = {tank1Before.left - 40, tank1Before.top - 40, tank1Before.right + 40,
                    tank1Before.bottom + 40};
    EXPECT_EQ(play::countChanged(before, after, {0, 0, 800, 600}),
              tank2Changes + play::countChanged(before, after, tank1));
}

TEST_F(Driving, ACrateRunIntoSlidesAwayWithItsSound) {
    const display_testing::Frame& stopped = frame(TANK1_STOPPED);
    const display_testing::Frame& later = frame(CRATE_SLID);
    // The tanks stand still, so the camera does; the crate goes on sliding away from tank 1.
    EXPECT_NEAR(tank1At(later).x, tank1At(stopped).x, 0.5);
    EXPECT_NEAR(tank2At(later).x, tank2At(stopped).x, 0.5);
    EXPECT_GE(crate3At(later).x - crate3At(stopped).x, 6);
    EXPECT_GE(play::findSound(played->audio, "SOUNDS/ZVUK2.WAV").match, 0.8);
}

TEST_F(Driving, StartingToDriveSounds) {
    EXPECT_GE(play::findSound(played->audio, "SOUNDS/ROZJEZD.WAV").match, 0.8);
}

} // namespace
