/*
 * Plugs in virtual SDL joysticks and keeps a record for each, whose place in the list is the pad's
 * number. Input calls find the record and pass the value to SDL, while SDL calls back into the
 * record when motor speeds are set. A pulled-out pad keeps its record with a null joystick, so
 * other numbers stay valid and its last rumble can still be read. Only reset empties the list and
 * lets numbers start again at 0.
 */
#include "platform/testing_pads.h"

#include <memory>
#include <vector>

#include "platform/win32_internal.h"

namespace testing_pads {

namespace {

struct VirtualPad {
    SDL_Joystick* joystick = nullptr; // null once pulled out
    SDL_JoystickID id = -1;
    Rumble rumble;
};

// The records are held by pointer because SDL keeps each one's address as userdata; growth of the
// list must not move them.
std::vector<std::unique_ptr<VirtualPad>>& pads() {
    static std::vector<std::unique_ptr<VirtualPad>> list;
    return list;
}

VirtualPad* find(int pad) {
    if (pad < 0 || static_cast<size_t>(pad) >= pads().size())
        return nullptr;
    return pads()[pad].get();
}

SDL_Joystick* joystickOf(int pad) {
    VirtualPad* record = find(pad);
    return record ? record->joystick : nullptr;
}

// SDL calls this with the record that plugIn gave as userdata. Returning 0 reports success, and a
// repeat of the same speeds counts as another request.
int SDLCALL recordRumble(void* userdata, Uint16 low, Uint16 high) {
    Rumble& rumble = static_cast<VirtualPad*>(userdata)->rumble;
    rumble.low = low;
    rumble.high = high;
    rumble.requests += 1;
    return 0;
}

// Device indexes shift as joysticks come and go while the instance id stays, so the index is
// looked up just before it is used.
int deviceIndexOf(SDL_JoystickID id) {
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
        if (SDL_JoystickGetDeviceInstanceID(device) == id)
            return device;
    return -1;
}

bool isTrigger(SDL_GameControllerAxis axis) {
    return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

// A trigger's joystick axis spans the whole range: at rest it reads its minimum.
Sint16 joystickValue(SDL_GameControllerAxis axis, Sint16 value) {
    if (!isTrigger(axis))
        return value;
    int fromRest = value < 0 ? 0 : value;
    // 0 gives -32768, 16384 gives 0 and 32767 gives 32767. The largest product, 32767 * 65535,
    // still fits a 32-bit int.
    return static_cast<Sint16>(SDL_JOYSTICK_AXIS_MIN + fromRest * 65535 / 32767);
}

} // namespace

int plugIn() {
    ensureEventsStarted();
    auto record = std::make_unique<VirtualPad>();
    SDL_VirtualJoystickDesc desc = {};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each axis: six axes give 0x3F.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "test pad";
    desc.userdata = record.get();
    desc.Rumble = recordRumble;
    int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0)
        return -1;
    record->joystick = SDL_JoystickOpen(device);
    if (!record->joystick) {
        // The record is not in the list yet and dies on return, so SDL must let go of the joystick
        // that points to it first.
        SDL_JoystickDetachVirtual(device);
        return -1;
    }
    record->id = SDL_JoystickInstanceID(record->joystick);
    pads().push_back(std::move(record));
    int pad = static_cast<int>(pads().size()) - 1;
    // A raw value of 0 is the middle of a trigger's range and would read as half pulled, so both
    // triggers are moved to rest.
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    setAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    return pad;
}

// An unknown number or a second call does nothing. The stored id finds the device after its handle
// has been closed.
void pullOut(int pad) {
    VirtualPad* record = find(pad);
    if (!record || !record->joystick)
        return;
    SDL_JoystickClose(record->joystick);
    record->joystick = nullptr;
    int device = deviceIndexOf(record->id);
    if (device >= 0)
        SDL_JoystickDetachVirtual(device);
}

void setButton(int pad, SDL_GameControllerButton button, bool down) {
    if (SDL_Joystick* joystick = joystickOf(pad))
        SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void setAxis(int pad, SDL_GameControllerAxis axis, Sint16 value) {
    if (SDL_Joystick* joystick = joystickOf(pad))
        SDL_JoystickSetVirtualAxis(joystick, axis, joystickValue(axis, value));
}

Rumble lastRumble(int pad) {
    VirtualPad* record = find(pad);
    return record ? record->rumble : Rumble{};
}

void reset() {
    for (size_t pad = 0; pad < pads().size(); ++pad)
        pullOut(static_cast<int>(pad));
    closeAllGamePads();
    // The records go last, since SDL may still use their addresses until the pads are closed.
    pads().clear();
}

} // namespace testing_pads
