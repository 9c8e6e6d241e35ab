// Two pads plugged into the running program: the first drives tank 2 forward, turns it to
// face tank 1 and fires; tank 1's pad rumbles when the shell hits. Pulled out while its stick
// is held, the first pad leaves tank 2 to roll to a stop.
#include <gtest/gtest.h>

#include <map>

#include "platform/testing_pads.h"
#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

constexpr int PLUG = 2, BEFORE = 9;
// Forward for 50 frames; the tank has rolled to a stop 40 frames later.
constexpr int FORWARD = 10, FORWARD_END = 60, STOPPED = 100;
// Half a turn on the spot (126 frames at 1 radian a second), then one shot.
constexpr int TURN = 110, TURN_END = 236, FIRE = 250, FIRE_END = 252;
// Backward, away from tank 1 again; the pad is pulled out with its stick still down.
constexpr int BACKWARD = 300, PULLED = 340, ROLLED_OUT = 380, END = 400;

struct Snapshot {
    float tank1Health;
    testing_pads::Rumble tank1Pad;
};

int tank2Pad = -1, tank1Pad = -1;

play::Input act(int frame, std::function<void()> action) {
    return {frame, false, [action](HWND) { action(); }};
}

play::Input button(int frame, int* pad, SDL_GameControllerButton which, bool down) {
    return act(frame, [=] { testing_pads::setButton(*pad, which, down); });
}

play::Input axis(int frame, int* pad, SDL_GameControllerAxis which, Sint16 value) {
    return act(frame, [=] { testing_pads::setAxis(*pad, which, value); });
}

class PadPlay : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        testing_pads::reset();
        play::Script script;
        script.name = "pads";
        script.frames = END;
        script.audio = play::Audio::Discard;
        script.captures = {BEFORE, STOPPED, BACKWARD, PULLED, ROLLED_OUT, END};
        script.inputs = {
            act(PLUG,
                [] {
                    tank2Pad = testing_pads::plugIn();
                    tank1Pad = testing_pads::plugIn();
                }),
            axis(FORWARD, &tank2Pad, SDL_CONTROLLER_AXIS_LEFTY, -32768),
            axis(FORWARD_END, &tank2Pad, SDL_CONTROLLER_AXIS_LEFTY, 0),
            button(TURN, &tank2Pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true),
            button(TURN_END, &tank2Pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false),
            button(FIRE, &tank2Pad, SDL_CONTROLLER_BUTTON_A, true),
            button(FIRE_END, &tank2Pad, SDL_CONTROLLER_BUTTON_A, false),
            axis(BACKWARD, &tank2Pad, SDL_CONTROLLER_AXIS_LEFTY, 32767),
            act(PULLED, [] { testing_pads::pullOut(tank2Pad); }),
        };
        script.onFrame = [](int present) {
            snapshots[present] = {tank1.healthBar->value, testing_pads::lastRumble(tank1Pad)};
        };
        played = new play::Played(play::play(script));
        testing_pads::reset();
    }
    static void TearDownTestSuite() { delete played; }

    static const display_testing::Frame& frame(int n) { return played->frame(n); }

    static play::Played* played;
    static std::map<int, Snapshot> snapshots;
};
play::Played* PadPlay::played = nullptr;
std::map<int, Snapshot> PadPlay::snapshots;

TEST_F(PadPlay, TheProgramRanTheWholeScript) {
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_EQ(played->presents, END);
    ASSERT_GE(tank2Pad, 0);
    ASSERT_GE(tank1Pad, 0);
}

TEST_F(PadPlay, TheFirstPadsStickDrivesTank2) {
    EXPECT_GT(tankGap(frame(STOPPED)), tankGap(frame(BEFORE)) + 15) << "forward, away";
}

TEST_F(PadPlay, TheFirstPadsShotShortensTank1sGaugeAndTank1sPadRumblesForAMoment) {
    int gaugeBefore = play::boundsOf(frame(BEFORE), RIGHT_GAUGE, healthGaugeColour).top;
    EXPECT_GT(play::boundsOf(frame(BACKWARD), RIGHT_GAUGE, healthGaugeColour).top, gaugeBefore + 5);
    int hit = -1;
    for (const auto& [present, snapshot] : snapshots)
        if (hit < 0 && snapshot.tank1Health < 100)
            hit = present;
    ASSERT_GT(hit, FIRE) << "tank 2's shot never hit";
    EXPECT_EQ(snapshots[hit - 1].tank1Pad.requests, 0);
    const testing_pads::Rumble during = snapshots[hit + 1].tank1Pad;
    EXPECT_GT(during.low + during.high, 0) << "no rumble after the hit";
    const testing_pads::Rumble after = snapshots[hit + 20].tank1Pad;
    EXPECT_EQ(after.low + after.high, 0) << "still rumbling half a second later";
}

TEST_F(PadPlay, APulledPadLeavesItsTankToRollToAStop) {
    EXPECT_GT(tankGap(frame(PULLED)), tankGap(frame(BACKWARD)) + 5) << "backward, away";
    Spot rolledOut = tank2At(frame(ROLLED_OUT));
    Spot end = tank2At(frame(END));
    EXPECT_NEAR(end.x, rolledOut.x, 1);
    EXPECT_NEAR(end.y, rolledOut.y, 1);
}

} // namespace
