/*
 * Turns a pad's state into action bits, keeping nothing between calls. Buttons, left stick and
 * right trigger are OR-ed together, so two controls for one action work side by side and letting
 * go of one does not cancel the other.
 */
#include "input/pad_controls.h"

#include "input/step_input.h"

namespace {

struct ButtonAction {
    WORD button;
    uint8_t action;
};

constexpr ButtonAction BUTTON_ACTIONS[] = {
    {XINPUT_GAMEPAD_DPAD_UP, ACTION_FORWARD},
    {XINPUT_GAMEPAD_DPAD_DOWN, ACTION_BACKWARD},
    {XINPUT_GAMEPAD_DPAD_LEFT, ACTION_TURN_LEFT},
    {XINPUT_GAMEPAD_DPAD_RIGHT, ACTION_TURN_RIGHT},
    {XINPUT_GAMEPAD_LEFT_SHOULDER, ACTION_TURRET_LEFT},
    {XINPUT_GAMEPAD_RIGHT_SHOULDER, ACTION_TURRET_RIGHT},
    {XINPUT_GAMEPAD_RIGHT_THUMB, ACTION_CENTRE},
    {XINPUT_GAMEPAD_Y, ACTION_CENTRE},
    {XINPUT_GAMEPAD_A, ACTION_FIRE},
};

// One axis of the stick as two digital directions.
uint8_t stickActions(int axis, uint8_t negative, uint8_t positive) {
    // Both comparisons are strict: with XInput's dead zone of 7849, an axis at 7849 gives no
    // action and 7850 gives the positive one.
    if (axis > XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE)
        return positive;
    if (axis < -XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE)
        return negative;
    return 0;
}

} // namespace

uint8_t padActions(const XINPUT_GAMEPAD& pad) {
    uint8_t actions = 0;
    for (const ButtonAction& entry : BUTTON_ACTIONS)
        if (pad.wButtons & entry.button)
            actions |= entry.action;
    actions |= stickActions(pad.sThumbLY, ACTION_BACKWARD, ACTION_FORWARD);
    // Opposite bits can both be set here, for instance d-pad left with the stick pushed right.
    actions |= stickActions(pad.sThumbLX, ACTION_TURN_LEFT, ACTION_TURN_RIGHT);
    if (pad.bRightTrigger > XINPUT_GAMEPAD_TRIGGER_THRESHOLD)
        actions |= ACTION_FIRE;
    return actions;
}

bool padStartHeld(const XINPUT_GAMEPAD& pad) {
    return (pad.wButtons & XINPUT_GAMEPAD_START) != 0;
}
