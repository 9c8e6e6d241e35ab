// The turrets: numpad 7 and 9 swing tank 1's, Q and E tank 2's, at 40 degrees a second;
// numpad 0 and Tab bring them back to the front.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

// 45 frames of 25 ms at 40 degrees a second: 45 degrees.
constexpr int BEFORE = 9;
constexpr int FIRST_SWING = 10, FIRST_SWING_END = 55, AFTER_FIRST = 56;
// 90 frames the other way: to 45 degrees on the other side.
constexpr int SECOND_SWING = 70, SECOND_SWING_END = 160, AFTER_SECOND = 161;
// Centring, held a little longer than the 45 degrees need.
constexpr int CENTRE = 180, CENTRE_END = 230, END = 235;

class Turrets : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = "turrets";
        script.frames = END;
        script.captures = {BEFORE, AFTER_FIRST, AFTER_SECOND, END};
        // Tank 1 swings left (+), tank 2 right (-); then back across; then both centre.
        play::hold(script.inputs, SDL_SCANCODE_KP_7, FIRST_SWING, FIRST_SWING_END);
        play::hold(script.inputs, SDL_SCANCODE_E, FIRST_SWING, FIRST_SWING_END);
        play::hold(script.inputs, SDL_SCANCODE_KP_9, SECOND_SWING, SECOND_SWING_END);
        play::hold(script.inputs, SDL_SCANCODE_Q, SECOND_SWING, SECOND_SWING_END);
        play::hold(script.inputs, SDL_SCANCODE_KP_0, CENTRE, CENTRE_END);
        play::hold(script.inputs, SDL_SCANCODE_TAB, CENTRE, CENTRE_END);
        played = new play::Played(play::play(script));
    }
    static void TearDownTestSuite() { delete played; }

    static const display_testing::Frame& frame(int n) { return played->frame(n); }

    // Where a tank's barrel shows near its muzzle with the turret at this many degrees.
    static Region barrelEnd(const Tank& tank, double degrees) {
        double a = degrees * M_PI / 180;
        D3DVECTOR local = {float(5.5 * std::cos(a)), 2.55f, float(5.5 * std::sin(a))};
        play::ScreenPoint at = play::screenOf(played->capture(BEFORE).view,
                                              play::transformPoint(tank.world, local), 800, 600);
        return play::around(int(at.x), int(at.y), 3, 3);
    }

    // The barrel's end has left the place of one angle and come to that of the other.
    static void expectSwung(const Tank& tank, int from, double fromDegrees, int to,
                            double toDegrees, double notDegrees) {
        EXPECT_GE(play::countChanged(frame(from), frame(to), barrelEnd(tank, fromDegrees)), 10)
            << "barrel still at " << fromDegrees;
        EXPECT_GE(play::countChanged(frame(from), frame(to), barrelEnd(tank, toDegrees)), 10)
            << "barrel not at " << toDegrees;
        EXPECT_EQ(play::countChanged(frame(from), frame(to), barrelEnd(tank, notDegrees)), 0)
            << "barrel swung the wrong way, to " << notDegrees;
    }

    static play::Played* played;
};
play::Played* Turrets::played = nullptr;

TEST_F(Turrets, TheProgramRanTheWholeScript) {
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_EQ(played->presents, END);
}

// Positive angles swing the barrel towards the tank's left (its +z side).
TEST_F(Turrets, NumpadSevenAndNineSwingTankOnesTurret) {
    expectSwung(tank1, BEFORE, 0, AFTER_FIRST, 45, -45);
    expectSwung(tank1, AFTER_FIRST, 45, AFTER_SECOND, -45, 0);
}

TEST_F(Turrets, QAndESwingTankTwosTurret) {
    expectSwung(tank2, BEFORE, 0, AFTER_FIRST, -45, 45);
    expectSwung(tank2, AFTER_FIRST, -45, AFTER_SECOND, 45, 0);
}

// Only the turrets turn: the tanks and everything else in the arena stay where they were.
TEST_F(Turrets, NothingElseMoves) {
    Spot tank1At = match_view::tank1At(frame(BEFORE));
    Spot tank2At = match_view::tank2At(frame(BEFORE));
    Region aroundTanks[2] = {play::around(int(tank1At.x), int(tank1At.y), 100, 70),
                             play::around(int(tank2At.x), int(tank2At.y), 100, 70)};
    int inside = 0;
    for (Region r : aroundTanks)
        inside += play::countChanged(frame(BEFORE), frame(AFTER_SECOND), r);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(play::countChanged(frame(BEFORE), frame(AFTER_SECOND), ARENA_BAND), inside);
}

// Numpad 0 and Tab bring both turrets back to the front: the picture of the start again.
TEST_F(Turrets, NumpadZeroAndTabCentreThem) {
    EXPECT_EQ(play::countChanged(frame(BEFORE), frame(END), ARENA_BAND), 0);
}

} // namespace
