/*
 * Reads the pads, seats them, and turns Start into a pause or a round request and the tanks' jolts
 * into rumbles. A poll stores the pad states first and updates the seats next, because the Start
 * handling and the later action queries go through both. Rumbles begun by watchTanks after a step
 * are ended by a later poll, once its clock reaches their end.
 */
#include "input/pad_source.h"

#include "input/pad_controls.h"

namespace {

struct Rumble {
    WORD low;
    WORD high;
    DWORD milliseconds;
};

constexpr Rumble HIT_RUMBLE = {0x6000, 0xA000, 200};
constexpr Rumble WRECK_RUMBLE = {0xFFFF, 0xFFFF, 1000};

void setMotors(int pad, WORD low, WORD high) {
    XINPUT_VIBRATION vibration = {low, high};
    XInputSetState(pad, &vibration);
}

} // namespace

void PadSource::poll(bool roundCanEnd, DWORD now) {
    bool connected[XUSER_MAX_COUNT];
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad) {
        XINPUT_STATE state = {};
        connected[pad] = XInputGetState(pad, &state) == ERROR_SUCCESS;
        // An unconnected pad is stored as all zero, so no button stays held from its last state.
        pads[pad] = connected[pad] ? state.Gamepad : XINPUT_GAMEPAD{};
    }
    seats.update(connected);
    // Start keystrokes are drained for unseated pads too, so an old tap does not count once the
    // pad gets a tank.
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad)
        readStart(pad, roundCanEnd, connected[pad] && startTapped(pad));
    endRumbles(connected, now);
}

// Start went down since the last poll, however soon it was let go again.
bool PadSource::startTapped(int pad) {
    bool tapped = false;
    XINPUT_KEYSTROKE keystroke = {};
    // Runs until the queue gives no more, even after a tap is found; a stroke left behind would
    // count in the next poll.
    while (XInputGetKeystroke(pad, 0, &keystroke) == ERROR_SUCCESS)
        tapped = tapped || (keystroke.VirtualKey == VK_PAD_START &&
                            (keystroke.Flags & XINPUT_KEYSTROKE_KEYDOWN));
    return tapped;
}

// Only a pad that drives a tank pauses the match or starts a round.
void PadSource::readStart(int pad, bool roundCanEnd, bool tapped) {
    bool seated = seats.playerOf(pad) >= 0;
    bool start = seated && padStartHeld(pads[pad]);
    // A held Start counts once, on the poll where it goes down. The keystrokes add taps that began
    // and ended between two polls.
    bool pressed = (start && !startWasHeld[pad]) || (seated && tapped);
    startWasHeld[pad] = start;
    if (!seated && pauseOwner == pad)
        pauseOwner = -1;
    if (!pressed)
        return;
    // Any seated pad can end the pause: if pad 0 turned it on, a press on pad 1 sets the owner to
    // -1.
    if (roundCanEnd)
        roundRequest = true;
    else
        pauseOwner = pauseOwner >= 0 ? -1 : pad;
}

void PadSource::endRumbles(const bool connected[XUSER_MAX_COUNT], DWORD now) {
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad) {
        if (!rumbling[pad])
            continue;
        if (!connected[pad]) {
            rumbling[pad] = false;
        } else if (static_cast<int32_t>(now - rumbleEnd[pad]) >= 0) {
            // The signed difference survives the wrap of the millisecond clock: with the end at
            // 0x10, now 0xFFFFFFF0 gives -32 and the rumble goes on, now 0x20 gives 16 and it
            // stops.
            setMotors(pad, 0, 0);
            rumbling[pad] = false;
        }
    }
}

void PadSource::startRumble(int pad, Jolt jolt, DWORD now) {
    const Rumble& rumble = jolt == Jolt::Wreck ? WRECK_RUMBLE : HIT_RUMBLE;
    setMotors(pad, rumble.low, rumble.high);
    rumbling[pad] = true;
    // A new jolt replaces the running one, strength and end time alike.
    rumbleEnd[pad] = now + rumble.milliseconds;
}

void PadSource::watchTanks(const TankView tanks[PLAYER_COUNT], DWORD now) {
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        // Looked at before the pad is known, so a tank without a pad is watched as well.
        Jolt jolt = jolts[player].look(tanks[player].health, tanks[player].wrecked);
        int pad = seats.padOf(player);
        if (jolt != Jolt::None && pad >= 0)
            startRumble(pad, jolt, now);
    }
}

uint8_t PadSource::actions(int player) const {
    int pad = seats.padOf(player);
    return pad >= 0 ? padActions(pads[pad]) : 0;
}

bool PadSource::takeRoundRequest() {
    // Reading clears the request, so one press is reported once.
    bool requested = roundRequest;
    roundRequest = false;
    return requested;
}

void PadSource::stopRumbles() {
    for (int pad = 0; pad < XUSER_MAX_COUNT; ++pad) {
        if (rumbling[pad])
            setMotors(pad, 0, 0);
        rumbling[pad] = false;
    }
}
