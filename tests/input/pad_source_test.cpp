// The pads as players' controls, with virtual pads plugged into this process: what each
// control does, which pad drives which tank as pads come and go, Start, and the rumbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "app/app_state.h"
#include "input/local_input.h"
#include "input/pad_source.h"
#include "platform/testing_pads.h"
#include "platform/win32.h"

namespace {

constexpr int TANK1 = 0, TANK2 = 1;

// Empties this thread's message queue and drops what was in it. Every poll does this first; the
// tap test also calls it alone, between a press and its release.
void pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// The virtual pads belong to the whole process, so they are reset on both sides of a test. The
// PadSource is a member and so is new for each test, with no seats, pause or request left over.
class Pads : public testing::Test {
  protected:
    void SetUp() override { testing_pads::reset(); }
    void TearDown() override { testing_pads::reset(); }

    // Polls at once, so pads get their tanks in the order they are plugged in. A failure is an
    // EXPECT, since a fatal check cannot be used in a function that returns a value.
    int plugIn() {
        int pad = testing_pads::plugIn();
        EXPECT_GE(pad, 0) << SDL_GetError();
        poll();
        return pad;
    }
    void pullOut(int pad) {
        testing_pads::pullOut(pad);
        poll();
    }
    void press(int pad, SDL_GameControllerButton button, bool down = true) {
        testing_pads::setButton(pad, button, down);
        poll();
    }
    // A step of the match: the pads as they are now.
    void poll(bool roundCanEnd = false) {
        pump();
        source.poll(roundCanEnd, now);
    }

    PadSource source;
    // A clock in milliseconds that stands still unless a test moves it, so rumbles end when the
    // test says so and not by real time.
    DWORD now = 1000;
};

// The value is used for an axis and ignored for a button, which is simply down or up.
struct Control {
    const char* name;
    bool isAxis;
    int control; // an SDL_GameControllerButton or SDL_GameControllerAxis
    Sint16 value;
    int key; // tank 2's key for the same action
};

// GoogleTest finds this by its name and prints the control's name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const Control& control, std::ostream* out) {
    *out << control.name;
}

class PadControls : public Pads, public testing::WithParamInterface<Control> {
  protected:
    // Callers pass both a value and a down flag, and the kind of control decides which is used.
    // Letting go is therefore 0 and false for either kind.
    void set(int pad, Sint16 value, bool down) {
        const Control& c = GetParam();
        if (c.isAxis)
            testing_pads::setAxis(pad, static_cast<SDL_GameControllerAxis>(c.control), value);
        else
            testing_pads::setButton(pad, static_cast<SDL_GameControllerButton>(c.control), down);
        poll();
    }
};

// What the key alone holds for tank 2.
uint8_t keyActions(int key) {
    // The whole table is cleared first, so the answer is this key's alone. Taking the expected
    // actions from the keyboard code ties pad and keys together: the table of controls names a
    // key, not the action bits.
    std::fill(std::begin(KeyTable), std::end(KeyTable), 0);
    KeyTable[key] = 1;
    uint8_t actions = keyboardActions(TANK2);
    KeyTable[key] = 0;
    return actions;
}

TEST_P(PadControls, EachControlHoldsWhatItsKeyHoldsForThePadsTankOnly) {
    int pad = plugIn();
    set(pad, GetParam().value, true);
    // Checked on its own because the comparison below would also hold if control and key both gave
    // nothing.
    EXPECT_NE(source.actions(TANK2), 0);
    EXPECT_EQ(source.actions(TANK2), keyActions(GetParam().key));
    EXPECT_EQ(source.actions(TANK1), 0);
    set(pad, 0, false);
    EXPECT_EQ(source.actions(TANK2), 0);
}

constexpr bool BUTTON = false, AXIS = true;

// SDL counts a stick's y downwards, so stick up is the negative end. -32768 is the one 16-bit
// value whose negation does not fit in 16 bits, so that row also covers turning the axis round.
// The names become part of the test names and may hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    All, PadControls,
    testing::Values(Control{"DpadUp", BUTTON, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, 'W'},
                    Control{"DpadDown", BUTTON, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, 'S'},
                    Control{"DpadLeft", BUTTON, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, 'A'},
                    Control{"DpadRight", BUTTON, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 'D'},
                    Control{"StickUp", AXIS, SDL_CONTROLLER_AXIS_LEFTY, -32768, 'W'},
                    Control{"StickDown", AXIS, SDL_CONTROLLER_AXIS_LEFTY, 20000, 'S'},
                    Control{"StickLeft", AXIS, SDL_CONTROLLER_AXIS_LEFTX, -20000, 'A'},
                    Control{"StickRight", AXIS, SDL_CONTROLLER_AXIS_LEFTX, 32767, 'D'},
                    Control{"LeftShoulder", BUTTON, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, 'Q'},
                    Control{"RightShoulder", BUTTON, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1, 'E'},
                    Control{"RightStickClick", BUTTON, SDL_CONTROLLER_BUTTON_RIGHTSTICK, 1, VK_TAB},
                    Control{"Y", BUTTON, SDL_CONTROLLER_BUTTON_Y, 1, VK_TAB},
                    Control{"A", BUTTON, SDL_CONTROLLER_BUTTON_A, 1, VK_CONTROL},
                    Control{"RightTrigger", AXIS, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767,
                            VK_CONTROL}),
    [](const testing::TestParamInfo<Control>& info) { return std::string(info.param.name); });

TEST_F(Pads, TwoPadsDriveBothTanksAtOnceTheFirstTank2) {
    int first = plugIn();
    int second = plugIn();
    // Both buttons are set before a single poll, so the two pads are read in the same step.
    testing_pads::setButton(first, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    testing_pads::setButton(second, SDL_CONTROLLER_BUTTON_A, true);
    poll();
    EXPECT_EQ(source.actions(TANK2), ACTION_FORWARD);
    EXPECT_EQ(source.actions(TANK1), ACTION_FIRE);
}

TEST_F(Pads, APadPluggedInMidMatchTakesTheNextFreeTank) {
    int first = plugIn();
    int second = plugIn();
    // This pad keeps its button held while it waits. When the first pad goes, tank 2 is free and
    // the third takes it, already driving backward; the second pad stays with tank 1. Once the
    // second is pulled out too, tank 1 is the free seat for the fourth.
    int third = plugIn(); // both tanks taken: drives nothing
    press(third, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(source.actions(TANK1), 0);
    EXPECT_EQ(source.actions(TANK2), 0);

    pullOut(first);
    EXPECT_EQ(source.actions(TANK2), ACTION_BACKWARD) << "the waiting pad takes tank 2";

    pullOut(second);
    int fourth = plugIn();
    press(fourth, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(source.actions(TANK1), ACTION_FORWARD);
    EXPECT_EQ(source.actions(TANK2), ACTION_BACKWARD);
}

// Everything is held at the moment the pad goes, and no release is sent by the test. The two fatal
// checks make sure that there were actions and a pause to lose.
TEST_F(Pads, APadPulledOutLeavesNothingHeld) {
    int pad = plugIn();
    for (SDL_GameControllerButton button :
         {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
          SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_A,
          SDL_CONTROLLER_BUTTON_START})
        testing_pads::setButton(pad, button, true);
    testing_pads::setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    poll();
    ASSERT_NE(source.actions(TANK2), 0);
    ASSERT_TRUE(source.pauseHeld());
    pullOut(pad);
    EXPECT_EQ(source.actions(TANK2), 0);
    EXPECT_EQ(source.actions(TANK1), 0);
    EXPECT_FALSE(source.pauseHeld()) << "the pause its Start turned on";
}

TEST_F(Pads, StartTogglesThePauseAndAfterAWreckAsksForTheNextRound) {
    int pad = plugIn();
    press(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(source.pauseHeld());
    press(pad, SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_TRUE(source.pauseHeld()) << "released, the pause stays";
    press(pad, SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(source.pauseHeld());
    press(pad, SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_FALSE(source.takeRoundRequest()) << "no round before a wreck";

    // The pause is off by now, after two presses. With a round able to end, this press becomes a
    // request and leaves the pause alone. Taking the request clears it, and the next poll, with
    // Start still down, does not make another.
    testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_START, true);
    poll(true);
    EXPECT_FALSE(source.pauseHeld());
    EXPECT_TRUE(source.takeRoundRequest());
    EXPECT_FALSE(source.takeRoundRequest()) << "one press, one round";
    poll(true);
    EXPECT_FALSE(source.takeRoundRequest()) << "held, it asks no more";
}

// Start pressed and let go again between two steps: the step after still takes the press, once.
TEST_F(Pads, AStartTappedBetweenTwoStepsCountsAtTheNextStep) {
    int pad = plugIn();
    // The order matters: the first pass turns the pause on, and the second, after a wreck, must
    // find it still on when its tap has become a round request.
    const bool roundCanEnd[] = {false, true};
    for (bool wreck : roundCanEnd) {
        testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_START, true);
        // Lets the press be seen before the release is set. By the time of the poll the button is
        // up again, so reading the button's present state alone would miss the tap.
        pump();
        testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_START, false);
        poll(wreck);
        if (wreck)
            EXPECT_TRUE(source.takeRoundRequest()) << "the next round";
        else
            EXPECT_TRUE(source.pauseHeld()) << "the pause";
        poll(wreck);
        EXPECT_FALSE(source.takeRoundRequest()) << "one tap, one press";
        EXPECT_TRUE(source.pauseHeld()) << "one tap, one toggle; a round request leaves it";
    }
}

// The pads share one pause, and each press of Start flips it, whichever pad it comes from. The
// first pad's Start is still held when the second one presses, and that does not keep the pause
// on.
TEST_F(Pads, AnotherPadsStartEndsThePause) {
    int first = plugIn();
    int second = plugIn();
    press(first, SDL_CONTROLLER_BUTTON_START);
    press(second, SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(source.pauseHeld());
}

class Rumbles : public Pads {
  protected:
    // Shows the source both tanks as they are now, tank 1 first. A rumble comes from comparing
    // this look with the one before.
    void watch(float health1, bool wrecked1, float health2, bool wrecked2) {
        const TankView tanks[PLAYER_COUNT] = {{health1, wrecked1}, {health2, wrecked2}};
        source.watchTanks(tanks, now);
    }
    bool rumbling(int pad) {
        testing_pads::Rumble rumble = testing_pads::lastRumble(pad);
        return rumble.low != 0 || rumble.high != 0;
    }
};

TEST_F(Rumbles, AHitRumblesItsTanksPadShortlyAndAWreckLonger) {
    struct Case {
        const char* what;
        float health;
        bool wrecked;
        DWORD stillAfter;
        DWORD stoppedAfter;
    };
    // The last two columns are times after the blow in milliseconds: a hit must still be felt at
    // 100 and be over by 250, a wreck still felt at 800 and over by 1100.
    const Case cases[] = {{"hit", 88, false, 100, 250}, {"wreck", 0, true, 800, 1100}};
    for (const Case& c : cases) {
        testing_pads::reset();
        // A new source forgets the tanks it saw in the case before; otherwise the first look of
        // the wreck case would be compared with a health of 88.
        source = PadSource{};
        // Plugged in first because the first pad gets tank 2, the tank that is hit below.
        int tank2Pad = plugIn();
        int tank1Pad = plugIn();
        watch(100, false, 100, false);
        EXPECT_FALSE(rumbling(tank2Pad)) << c.what << ": the first look only learns";
        watch(100, false, c.health, c.wrecked);
        EXPECT_TRUE(rumbling(tank2Pad)) << c.what;
        EXPECT_FALSE(rumbling(tank1Pad)) << c.what;
        DWORD start = now;
        now = start + c.stillAfter;
        // The tanks are not shown again here: polling at a later time is enough to end the rumble.
        poll();
        EXPECT_TRUE(rumbling(tank2Pad)) << c.what << " after " << c.stillAfter << " ms";
        now = start + c.stoppedAfter;
        poll();
        EXPECT_FALSE(rumbling(tank2Pad)) << c.what << " after " << c.stoppedAfter << " ms";
        now = start;
    }
}

TEST_F(Rumbles, HealthRestoredForANewRoundRumblesNothing) {
    int pad = plugIn();
    watch(100, false, 0, true);
    // Here health goes up and the wreck is gone, as when a round starts over. The check is on the
    // count of requests, so it is stricter than finding the motors still.
    watch(100, false, 100, false);
    EXPECT_EQ(testing_pads::lastRumble(pad).requests, 0);
}

} // namespace
