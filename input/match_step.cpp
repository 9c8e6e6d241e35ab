/*
 * Plays one match update from a step input by lending it the global key table and right button.
 * The local values are copied out, overwritten with the step's actions and put back once the
 * update returns. A frame goes to the installed driver if there is one, otherwise to a single step
 * composed from the local devices.
 */
#include "input/match_step.h"

#include <algorithm>
#include <iterator>

#include "game/match_rules.h"
#include "input/action_keys.h"
#include "input/local_input.h"
#include "input/rounds.h"
#include "scene/key_table.h"
#include "scene/step_clock.h"

namespace {

MatchDriver* driver = nullptr;

// The local devices' state that the step's input takes the place of during the update.
struct DeviceState {
    BYTE keys[256];
    int rightButton;
};

DeviceState takeDeviceState() {
    DeviceState state;
    std::copy(std::begin(KeyTable), std::end(KeyTable), std::begin(state.keys));
    state.rightButton = rightButtonDown;
    return state;
}

void putDeviceState(const DeviceState& state) {
    std::copy(std::begin(state.keys), std::end(state.keys), std::begin(KeyTable));
    rightButtonDown = state.rightButton;
}

void writeStepInput(const StepInput& input) {
    for (int player = 0; player < PLAYER_COUNT; ++player) {
        for (const ActionKey& entry : ACTION_KEYS[player]) {
            // Writes 0 as well as 1, so a mapped key held on the local keyboard cannot leak into
            // the step.
            int down = (input.actions[player] & entry.action) ? 1 : 0;
            if (entry.key == RIGHT_BUTTON)
                rightButtonDown = down;
            else
                KeyTable[entry.key] = static_cast<BYTE>(down);
        }
    }
    KeyTable[PAUSE_KEY] = input.pause ? 1 : 0;
}

} // namespace

float boundedStepClock(float clock) {
    // matchTime is in seconds, the clock in milliseconds: at matchTime 2.0 the bound is 2000 plus
    // MAX_STEP_MILLISECONDS. An earlier clock passes unchanged.
    float bound = matchTime * 1000.0f + MAX_STEP_MILLISECONDS;
    return clock > bound ? bound : clock;
}

HRESULT advanceMatch(IDirect3DDevice7* device, const StepInput& input) {
    noteMatchStart();
    if (input.newRound)
        startNextRound();
    // Must come before writeStepInput, which overwrites these values.
    DeviceState local = takeDeviceState();
    writeStepInput(input);
    GameClock = boundedStepClock(input.clock);
    float time = GameClock * 0.001f;
    // Only ever moves controlsTime forward.
    controlsTime = std::max(controlsTime, time - MAX_FIRE_CATCH_UP_SECONDS);
    HRESULT result = updateMatch(device, time);
    // Reached on a failed update too, since the result is returned only afterwards.
    putDeviceState(local);
    noteRoundOutcome();
    return result;
}

void setMatchDriver(MatchDriver* newDriver) {
    driver = newDriver;
}

MatchDriver* matchDriver() {
    return driver;
}

HRESULT runMatchFrame(IDirect3DDevice7* device) {
    if (driver)
        return driver->runFrame(device);
    return advanceMatch(device, composeLocalStep(GameClock));
}

void runMatchFrameWithoutDisplay() {
    if (driver)
        driver->frameWithoutDisplay();
}
