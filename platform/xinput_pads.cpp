// Game pads on SDL's game-controller interface, in XInput's four user slots. The message
// pump opens a pad when SDL reports it added and closes it when SDL reports it removed.
#include <cstring>
#include <deque>

#include "platform/win32_internal.h"
#include "platform/xinput.h"

namespace {

// Each of the four slots holds an open controller, the state last read from it and its waiting
// button events. Opening a pad fills the lowest free slot, and closing one empties it and offers
// it to pads still waiting. State calls read the controller at that moment, while keystrokes come
// from a queue that noteGamePadButton fills. The SDL instance id ties events to a slot, because
// device indexes shift as pads come and go.
struct PadSlot {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    DWORD packet = 0;
    XINPUT_GAMEPAD last = {};
    std::deque<XINPUT_KEYSTROKE> keystrokes;
};

// The limit is for each pad, so a pad nobody reads cannot use up memory or push out another's
// events.
constexpr size_t MOST_KEYSTROKES = 32;

PadSlot (&slots())[XUSER_MAX_COUNT] {
    static PadSlot table[XUSER_MAX_COUNT];
    return table;
}

struct ButtonBit {
    SDL_GameControllerButton button;
    WORD bit;
    WORD virtualKey; // XInput's VK_PAD_ code of the button
};

// One table serves both the state bits and the keystroke codes. A button missing from it shows up
// in neither. The codes do not follow the order of the bits, so they are written out.
constexpr ButtonBit BUTTON_BITS[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP, 0x5810},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN, 0x5811},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT, 0x5812},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT, 0x5813},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START, VK_PAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK, 0x5815},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB, 0x5816},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB, 0x5817},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER, 0x5805},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER, 0x5804},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A, 0x5800},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B, 0x5801},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X, 0x5802},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y, 0x5803},
};

// The longest rumble SDL plays, in milliseconds.
constexpr Uint32 LONGEST_RUMBLE = 0xFFFF;

// Null for an index of 4 or more, which callers report as a bad argument, unlike a valid slot that
// is empty.
PadSlot* slotOf(DWORD userIndex) {
    return userIndex < XUSER_MAX_COUNT ? &slots()[userIndex] : nullptr;
}

// The controller is tested as well, since an empty slot's id means nothing.
bool inSlot(SDL_JoystickID id) {
    for (const PadSlot& slot : slots())
        if (slot.controller && slot.id == id)
            return true;
    return false;
}

void empty(PadSlot& slot) {
    if (slot.controller)
        SDL_GameControllerClose(slot.controller);
    // Resets the packet number and drops waiting keystrokes, so the next pad in this slot inherits
    // nothing. Assigning does not close the controller, hence the call before it.
    slot = {};
}

// A pad whose removal was never reported (its event dropped) is gone all the same.
void emptyDetachedSlots() {
    for (PadSlot& slot : slots())
        if (slot.controller && !SDL_GameControllerGetAttached(slot.controller))
            empty(slot);
}

PadSlot* freeSlot() {
    for (PadSlot& slot : slots())
        if (!slot.controller)
            return &slot;
    return nullptr;
}

// Pads beyond the fourth wait, unopened, for a slot to come free.
void openWaitingPads() {
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
        if (SDL_IsGameController(device) && !inSlot(SDL_JoystickGetDeviceInstanceID(device)))
            openGamePad(device);
}

// Triggers read 0..32767 in SDL.
BYTE triggerValue(Sint16 axis) {
    // Adding half the divisor rounds to the nearest step: 16384 gives 4194303 / 32767 = 128, and
    // 32767 gives 255. A negative reading counts as released.
    return axis <= 0 ? 0 : static_cast<BYTE>((axis * 255 + 16383) / 32767);
}

// SDL's vertical axes grow downwards, XInput's upwards.
SHORT upwards(Sint16 axis) {
    // Negating -32768 gives 32768, one more than a SHORT holds, so that end is held at 32767.
    return axis == -32768 ? 32767 : static_cast<SHORT>(-axis);
}

XINPUT_GAMEPAD readPad(SDL_GameController* pad) {
    // Starts from zero, so buttons that are up leave their bits clear.
    XINPUT_GAMEPAD state = {};
    for (const ButtonBit& entry : BUTTON_BITS)
        if (SDL_GameControllerGetButton(pad, entry.button))
            state.wButtons |= entry.bit;
    state.bLeftTrigger =
        triggerValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.bRightTrigger =
        triggerValue(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    state.sThumbLX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    state.sThumbLY = upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    state.sThumbRX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX);
    state.sThumbRY = upwards(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    return state;
}

// The slot of a connected pad, or null.
PadSlot* connectedSlot(DWORD userIndex) {
    // Looks for pulled-out pads first, so a pad that has just gone is reported as not connected
    // instead of being read.
    emptyDetachedSlots();
    PadSlot* slot = slotOf(userIndex);
    return slot && slot->controller ? slot : nullptr;
}

} // namespace

void startGamePads() {
    // Tried once: a machine whose pads cannot start plays on without them.
    static bool tried = false;
    if (tried)
        return;
    tried = true;
    // Pads report their state whether or not a window of the game has the keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The result is not needed: without the subsystem no pad is opened, and the slots simply stay
    // empty.
    startSdl(SDL_INIT_GAMECONTROLLER);
}

void openGamePad(int deviceIndex) {
    // A pad can be offered twice, by its own event and by openWaitingPads; the second offer is
    // dropped, so it never takes two slots.
    if (!SDL_IsGameController(deviceIndex) || inSlot(SDL_JoystickGetDeviceInstanceID(deviceIndex)))
        return;
    // Done before looking for a free slot, so that a pad pulled out unnoticed does not keep a new
    // one out.
    emptyDetachedSlots();
    PadSlot* slot = freeSlot();
    if (!slot)
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    *slot = {controller, SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))};
}

void closeGamePad(SDL_JoystickID id) {
    for (PadSlot& slot : slots())
        if (slot.controller && slot.id == id)
            empty(slot);
    // A slot may just have come free, so pads that found none earlier get another try.
    openWaitingPads();
}

// Unlike closeGamePad, it does not look for waiting pads, which would fill the slots again.
void closeAllGamePads() {
    for (PadSlot& slot : slots())
        empty(slot);
}

DWORD WINAPI XInputGetState(DWORD userIndex, XINPUT_STATE* state) {
    startGamePads();
    if (!slotOf(userIndex) || !state)
        return ERROR_BAD_ARGUMENTS;
    PadSlot* slot = connectedSlot(userIndex);
    if (!slot)
        return ERROR_DEVICE_NOT_CONNECTED;
    XINPUT_GAMEPAD now = readPad(slot->controller);
    // Comparing bytes works because the structure's 12 bytes have no padding. The number counts
    // differences between two reads: a press and release between them leaves it unchanged, and a
    // first read at rest leaves it at 0.
    if (std::memcmp(&now, &slot->last, sizeof now) != 0)
        ++slot->packet;
    slot->last = now;
    *state = {slot->packet, now};
    return ERROR_SUCCESS;
}

DWORD WINAPI XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration) {
    // Arguments are checked before the connection, so a null pointer is a bad argument even when
    // no pad is there.
    if (!slotOf(userIndex) || !vibration)
        return ERROR_BAD_ARGUMENTS;
    PadSlot* slot = connectedSlot(userIndex);
    if (!slot)
        return ERROR_DEVICE_NOT_CONNECTED;
    // A pad without motors takes the speeds and stays still.
    SDL_GameControllerRumble(slot->controller, vibration->wLeftMotorSpeed,
                             vibration->wRightMotorSpeed, LONGEST_RUMBLE);
    return ERROR_SUCCESS;
}

// Events of a pad without a slot are ignored. The queue belongs to the slot, so each user index
// sees only its own pad's events.
void noteGamePadButton(SDL_JoystickID id, Uint8 button, bool down) {
    for (DWORD index = 0; index < XUSER_MAX_COUNT; ++index) {
        PadSlot& slot = slots()[index];
        if (!slot.controller || slot.id != id)
            continue;
        for (const ButtonBit& entry : BUTTON_BITS) {
            if (entry.button != button)
                continue;
            // The oldest goes before the new one is added, so at most 32 wait and the latest are
            // kept.
            if (slot.keystrokes.size() >= MOST_KEYSTROKES)
                slot.keystrokes.pop_front();
            XINPUT_KEYSTROKE keystroke = {};
            keystroke.VirtualKey = entry.virtualKey;
            keystroke.Flags = down ? XINPUT_KEYSTROKE_KEYDOWN : XINPUT_KEYSTROKE_KEYUP;
            keystroke.UserIndex = static_cast<BYTE>(index);
            slot.keystrokes.push_back(keystroke);
        }
    }
}

// Takes one event off the queue per call, so callers repeat it until ERROR_EMPTY. The index must
// name one slot, and events of a pad found detached are gone with it.
DWORD WINAPI XInputGetKeystroke(DWORD userIndex, DWORD, XINPUT_KEYSTROKE* keystroke) {
    if (!slotOf(userIndex) || !keystroke)
        return ERROR_BAD_ARGUMENTS;
    PadSlot* slot = connectedSlot(userIndex);
    if (!slot)
        return ERROR_DEVICE_NOT_CONNECTED;
    if (slot->keystrokes.empty())
        return ERROR_EMPTY;
    *keystroke = slot->keystrokes.front();
    slot->keystrokes.pop_front();
    return ERROR_SUCCESS;
}
