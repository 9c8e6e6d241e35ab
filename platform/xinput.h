// XInput subset: the state of up to four game pads and their rumble motors.
//
// A pad takes the lowest free user index when it is plugged in and gives it up when it is
// pulled out; its state is the one read at the last look for messages. A motor speed set by
// XInputSetState holds until it is set again (for at most SDL's longest rumble, about a
// minute): the caller times its rumbles.
#pragma once

#include "platform/win32_types.h"

#define XUSER_MAX_COUNT 4

#define ERROR_SUCCESS 0L
#define ERROR_BAD_ARGUMENTS 160L
#define ERROR_DEVICE_NOT_CONNECTED 1167L

// Buttons of XINPUT_GAMEPAD::wButtons.
#define XINPUT_GAMEPAD_DPAD_UP 0x0001
#define XINPUT_GAMEPAD_DPAD_DOWN 0x0002
#define XINPUT_GAMEPAD_DPAD_LEFT 0x0004
#define XINPUT_GAMEPAD_DPAD_RIGHT 0x0008
#define XINPUT_GAMEPAD_START 0x0010
#define XINPUT_GAMEPAD_BACK 0x0020
#define XINPUT_GAMEPAD_LEFT_THUMB 0x0040
#define XINPUT_GAMEPAD_RIGHT_THUMB 0x0080
#define XINPUT_GAMEPAD_LEFT_SHOULDER 0x0100
#define XINPUT_GAMEPAD_RIGHT_SHOULDER 0x0200
#define XINPUT_GAMEPAD_A 0x1000
#define XINPUT_GAMEPAD_B 0x2000
#define XINPUT_GAMEPAD_X 0x4000
#define XINPUT_GAMEPAD_Y 0x8000

// Stick and trigger readings closer to rest than these are noise.
#define XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE 7849
#define XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE 8689
#define XINPUT_GAMEPAD_TRIGGER_THRESHOLD 30

// Triggers 0..255; thumbs -32768..32767, positive to the right and up.
struct XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
};

// The packet number changes whenever the pad's state does.
struct XINPUT_STATE {
    DWORD dwPacketNumber;
    XINPUT_GAMEPAD Gamepad;
};

// Motor speeds 0..65535: the left motor is the low-frequency one, the right the high.
struct XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;
    WORD wRightMotorSpeed;
};

DWORD WINAPI XInputGetState(DWORD dwUserIndex, XINPUT_STATE* pState);
DWORD WINAPI XInputSetState(DWORD dwUserIndex, XINPUT_VIBRATION* pVibration);

#define ERROR_EMPTY 4306L
#define VK_PAD_START 0x5814
#define XINPUT_KEYSTROKE_KEYDOWN 0x0001
#define XINPUT_KEYSTROKE_KEYUP 0x0002

struct XINPUT_KEYSTROKE {
    WORD VirtualKey;
    WORD Unicode;
    WORD Flags;
    BYTE UserIndex;
    BYTE HidCode;
};

// The pad's button presses and releases in the order they happened, one a call, so that a
// press let go again before the next look at the state is not lost; ERROR_EMPTY when none
// waits. The oldest go when more than a few dozen wait.
DWORD WINAPI XInputGetKeystroke(DWORD dwUserIndex, DWORD dwReserved, XINPUT_KEYSTROKE* pKeystroke);
