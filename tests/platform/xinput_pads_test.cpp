// The XInput subset on SDL's game controllers, with virtual pads plugged into this process.
#include <gtest/gtest.h>

#include "platform/testing_pads.h"
#include "platform/win32.h"
#include "platform/xinput.h"

namespace {

// What the message loop does between two frames: SDL's events reach the layer.
void pump() {
    MSG msg;
    // The messages are dropped undispatched; taking them is enough here, as no window is involved.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

bool connected(DWORD userIndex) {
    // Left unset because the return code alone is used.
    XINPUT_STATE state;
    return XInputGetState(userIndex, &state) == ERROR_SUCCESS;
}

XINPUT_GAMEPAD gamepad(DWORD userIndex) {
    // Zeroed, so that a failed call, which is reported but does not stop the test, still returns a
    // pad at rest.
    XINPUT_STATE state = {};
    EXPECT_EQ(XInputGetState(userIndex, &state), ERROR_SUCCESS) << "pad " << userIndex;
    return state.Gamepad;
}

class Pads : public testing::Test {
  protected:
    // Reset before and after, so no virtual pad outlives its test and user indices are given out
    // from 0 again.
    void SetUp() override { testing_pads::reset(); }
    void TearDown() override { testing_pads::reset(); }

    // Returns the seam's number for the pad, which is not its user index. The pump lets the layer
    // notice the pad before the test looks at the state.
    int plugIn() {
        int pad = testing_pads::plugIn();
        EXPECT_GE(pad, 0) << SDL_GetError();
        pump();
        return pad;
    }
};

TEST_F(Pads, UserIndicesWithoutAPadAreNotConnectedAndOthersAreRefused) {
    XINPUT_STATE state;
    XINPUT_VIBRATION still = {0, 0};
    for (DWORD index = 0; index < XUSER_MAX_COUNT; ++index) {
        EXPECT_EQ(XInputGetState(index, &state), ERROR_DEVICE_NOT_CONNECTED) << index;
        EXPECT_EQ(XInputSetState(index, &still), ERROR_DEVICE_NOT_CONNECTED) << index;
    }
    // With a pad at index 0, the refusals below can come just from the bad index or the null
    // pointer, not from a missing pad.
    plugIn();
    EXPECT_EQ(XInputGetState(XUSER_MAX_COUNT, &state), ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(XInputSetState(XUSER_MAX_COUNT, &still), ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(XInputGetState(0, nullptr), ERROR_BAD_ARGUMENTS);
    EXPECT_EQ(XInputSetState(0, nullptr), ERROR_BAD_ARGUMENTS);
}

struct ButtonCase {
    SDL_GameControllerButton button;
    WORD bit;
};

// Pads is already a test class, so the parameter is added through the interface alone.
class PadButtons : public Pads, public testing::WithParamInterface<ButtonCase> {};

TEST_P(PadButtons, EachButtonSetsItsOwnBitWhileHeld) {
    int pad = plugIn();
    EXPECT_EQ(gamepad(0).wButtons, 0);
    testing_pads::setButton(pad, GetParam().button, true);
    pump();
    // Compares the whole word, so a second bit set by mistake would fail too.
    EXPECT_EQ(gamepad(0).wButtons, GetParam().bit);
    testing_pads::setButton(pad, GetParam().button, false);
    pump();
    EXPECT_EQ(gamepad(0).wButtons, 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, PadButtons,
    testing::Values(ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
                    ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
                    ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
                    ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
                    ButtonCase{SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
                    ButtonCase{SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
                    ButtonCase{SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
                    ButtonCase{SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
                    ButtonCase{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
                    ButtonCase{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
                    ButtonCase{SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
                    ButtonCase{SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
                    ButtonCase{SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
                    ButtonCase{SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y}));

// The field of the gamepad that an axis of SDL's game controller reads into.
int fieldOf(const XINPUT_GAMEPAD& pad, SDL_GameControllerAxis axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return pad.sThumbLX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return pad.sThumbLY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return pad.sThumbRX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return pad.sThumbRY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return pad.bLeftTrigger;
    // Stands for the right trigger, the one axis the cases use that is not named above.
    default:
        return pad.bRightTrigger;
    }
}

// A button pressed and let go between two looks at the state: the state shows nothing, the
// keystrokes show both, in order, and then nothing more.
TEST_F(Pads, KeystrokesKeepAPressTheStateMissed) {
    int pad = plugIn();
    XINPUT_KEYSTROKE keystroke = {};
    // Plugging a pad in must not itself count as a keystroke.
    EXPECT_EQ(XInputGetKeystroke(0, 0, &keystroke), DWORD(ERROR_EMPTY));
    testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_START, true);
    // Pumping between press and release lets the layer see each of them, though no state is read
    // until both are over.
    pump();
    testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_START, false);
    pump();
    EXPECT_EQ(gamepad(0).wButtons, 0);
    ASSERT_EQ(XInputGetKeystroke(0, 0, &keystroke), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(keystroke.VirtualKey, VK_PAD_START);
    EXPECT_EQ(keystroke.Flags, XINPUT_KEYSTROKE_KEYDOWN);
    ASSERT_EQ(XInputGetKeystroke(0, 0, &keystroke), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(keystroke.Flags, XINPUT_KEYSTROKE_KEYUP);
    // Each keystroke is handed out once, so the third request finds the queue empty.
    EXPECT_EQ(XInputGetKeystroke(0, 0, &keystroke), DWORD(ERROR_EMPTY));
    EXPECT_EQ(XInputGetKeystroke(1, 0, &keystroke), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(XInputGetKeystroke(XUSER_MAX_COUNT, 0, &keystroke), DWORD(ERROR_BAD_ARGUMENTS));
}

TEST_F(Pads, SticksReadUpwardsPositiveAndTriggersAByte) {
    struct Case {
        SDL_GameControllerAxis axis;
        // SDL gives axes as signed 16-bit values, with down positive on the vertical ones.
        Sint16 value; // as SDL reads it
        int expected;
    };
    // Vertical axes change sign. Negating -32768 would give 32768, one more than the field holds,
    // so the result stops at 32767, while 32767 becomes -32767. Triggers go from 0..32767 to
    // 0..255: 8192 / 128 = 64 and 32767 / 128 = 255 without the fraction.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, 20000},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, -32768},
        {SDL_CONTROLLER_AXIS_LEFTY, -20000, 20000}, // pushed up
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, 32767},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, -32767},
        {SDL_CONTROLLER_AXIS_RIGHTX, -12000, -12000},
        {SDL_CONTROLLER_AXIS_RIGHTY, 12000, -12000},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 255},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, 0},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 8192, 64},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 255},
    };
    int pad = plugIn();
    // A pad just plugged in must read as untouched before an axis is set.
    const XINPUT_GAMEPAD rest = gamepad(0);
    EXPECT_EQ(rest.bLeftTrigger, 0);
    EXPECT_EQ(rest.bRightTrigger, 0);
    EXPECT_EQ(rest.sThumbLY, 0);
    for (const Case& c : cases) {
        testing_pads::setAxis(pad, c.axis, c.value);
        pump();
        // Axes keep their values from one case to the next, so just the field of the axis last set
        // is compared.
        EXPECT_EQ(fieldOf(gamepad(0), c.axis), c.expected)
            << "axis " << c.axis << " at " << c.value;
    }
}

TEST_F(Pads, ThePacketNumberMovesOnlyWhenTheStateChanges) {
    int pad = plugIn();
    XINPUT_STATE first, again, changed;
    ASSERT_EQ(XInputGetState(0, &first), ERROR_SUCCESS);
    // A round of the message loop without input must leave the packet number alone.
    pump();
    ASSERT_EQ(XInputGetState(0, &again), ERROR_SUCCESS);
    EXPECT_EQ(again.dwPacketNumber, first.dwPacketNumber);
    testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    pump();
    ASSERT_EQ(XInputGetState(0, &changed), ERROR_SUCCESS);
    // A difference is enough; the size of the step is left open.
    EXPECT_NE(changed.dwPacketNumber, first.dwPacketNumber);
}

// Which pad answers at a user index: the one whose A button is the only one held.
bool answersAt(int pad, DWORD userIndex) {
    testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    pump();
    // Connection is checked first, since gamepad reports a test failure for an empty index.
    // Comparing the whole word also rules out a pad with other buttons down.
    bool held = connected(userIndex) && gamepad(userIndex).wButtons == XINPUT_GAMEPAD_A;
    // Let go again, so that the next question starts with this button up.
    testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    pump();
    return held;
}

TEST_F(Pads, APadTakesTheLowestFreeUserIndexAndGivesItUpWhenPulledOut) {
    int first = plugIn();
    int second = plugIn();
    EXPECT_TRUE(answersAt(first, 0));
    EXPECT_TRUE(answersAt(second, 1));
    testing_pads::pullOut(first);
    pump();
    EXPECT_FALSE(connected(0));
    // The remaining pad keeps index 1 and does not move down into the gap.
    EXPECT_TRUE(answersAt(second, 1));
    int third = plugIn();
    // The newcomer fills the gap at 0 instead of going on to 2.
    EXPECT_TRUE(answersAt(third, 0));
    EXPECT_TRUE(answersAt(second, 1));
}

TEST_F(Pads, APadBeyondTheFourthWaitsForAUserIndexToComeFree) {
    // One pad more than there are user indices.
    int pads[XUSER_MAX_COUNT + 1];
    for (int& pad : pads)
        pad = plugIn();
    // The fifth pad is left out, as it has no index to answer at yet.
    for (DWORD index = 0; index < XUSER_MAX_COUNT; ++index)
        EXPECT_TRUE(answersAt(pads[index], index)) << index;
    testing_pads::pullOut(pads[2]);
    pump();
    // The waiting pad takes over index 2 without being plugged in again.
    EXPECT_TRUE(answersAt(pads[XUSER_MAX_COUNT], 2));
}

TEST_F(Pads, MotorSpeedsReachThePadAtItsUserIndex) {
    int first = plugIn();
    int second = plugIn();
    XINPUT_VIBRATION rumble = {40000, 20000};
    // Index 1 is used so that a request sent to the first pad by mistake would be noticed. The
    // left motor's 40000 arrives as the low frequency and the right motor's 20000 as the high one.
    ASSERT_EQ(XInputSetState(1, &rumble), ERROR_SUCCESS);
    EXPECT_EQ(testing_pads::lastRumble(second).low, 40000);
    EXPECT_EQ(testing_pads::lastRumble(second).high, 20000);
    // The first pad must receive no request at all, not even one with zero speeds.
    EXPECT_EQ(testing_pads::lastRumble(first).requests, 0);
    XINPUT_VIBRATION still = {0, 0};
    // Zero speeds have to be passed on as well, or the motors would keep their last setting.
    ASSERT_EQ(XInputSetState(1, &still), ERROR_SUCCESS);
    EXPECT_EQ(testing_pads::lastRumble(second).low, 0);
    EXPECT_EQ(testing_pads::lastRumble(second).high, 0);
}

} // namespace
