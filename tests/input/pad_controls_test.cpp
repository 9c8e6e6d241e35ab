// Where a pad's sticks and trigger start to count, and controls held together.
#include <gtest/gtest.h>

#include "input/pad_controls.h"
#include "input/step_input.h"

namespace {

// The pad's values are given in the order of XINPUT_GAMEPAD: buttons, left trigger, right trigger,
// left stick x and y, right stick x and y.
struct Case {
    const char* what;
    XINPUT_GAMEPAD pad;
    uint8_t actions;
};

// Both limits are exclusive: a stick at exactly DEAD or a trigger at exactly PULL still counts as
// at rest, and one more counts as held. The rows below test both sides of each limit.
constexpr SHORT DEAD = XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE;
constexpr BYTE PULL = XINPUT_GAMEPAD_TRIGGER_THRESHOLD;

const Case CASES[] = {
    {"at rest", {}, 0},
    {"stick up within its dead zone", {0, 0, 0, 0, DEAD, 0, 0}, 0},
    {"stick up beyond its dead zone", {0, 0, 0, 0, DEAD + 1, 0, 0}, ACTION_FORWARD},
    {"stick down beyond its dead zone", {0, 0, 0, 0, -DEAD - 1, 0, 0}, ACTION_BACKWARD},
    {"stick left within its dead zone", {0, 0, 0, -DEAD, 0, 0, 0}, 0},
    {"stick left beyond its dead zone", {0, 0, 0, -DEAD - 1, 0, 0, 0}, ACTION_TURN_LEFT},
    {"stick right all the way", {0, 0, 0, 32767, 0, 0, 0}, ACTION_TURN_RIGHT},
    {"stick up and left", {0, 0, 0, -20000, 20000, 0, 0}, ACTION_FORWARD | ACTION_TURN_LEFT},
    {"right stick pushed", {0, 0, 0, 0, 0, 32767, 32767}, 0},
    {"right trigger at its threshold", {0, 0, PULL, 0, 0, 0, 0}, 0},
    {"right trigger beyond its threshold", {0, 0, PULL + 1, 0, 0, 0, 0}, ACTION_FIRE},
    {"left trigger", {0, 255, 0, 0, 0, 0, 0}, 0},
    {"d-pad up and stick down",
     {XINPUT_GAMEPAD_DPAD_UP, 0, 0, 0, -32768, 0, 0},
     ACTION_FORWARD | ACTION_BACKWARD},
    {"A and the right trigger", {XINPUT_GAMEPAD_A, 0, 255, 0, 0, 0, 0}, ACTION_FIRE},
    {"Start, Back, B and X",
     {XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_BACK | XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_X, 0, 0, 0, 0,
      0, 0},
     0},
};

// Controls for opposite directions do not cancel: the d-pad up with the stick down gives forward
// and backward together. Two controls for one action, such as A and the trigger, still give one
// bit.
TEST(PadControls, SticksAndTriggerCountBeyondTheirDeadZoneAndHeldControlsAdd) {
    for (const Case& c : CASES)
        EXPECT_EQ(padActions(c.pad), c.actions) << c.what;
}

} // namespace
