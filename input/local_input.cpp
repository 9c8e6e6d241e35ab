/*
 * Composes the input of one match step from the player sources, the keyboard and mouse, and the
 * registered devices. The devices are read once at the start, and their actions, pause and round
 * requests are collected after that. A hold silences the local devices, but a player source still
 * chooses its actions and a round asked through askNextRound still counts.
 */
#include "input/local_input.h"

#include <algorithm>
#include <vector>

#include "input/action_keys.h"
#include "input/key_bindings.h"
#include "input/match_step.h"
#include "input/player_source.h"
#include "input/rounds.h"
#include "scene/key_table.h"

namespace {

PlayerSource* sources[PLAYER_COUNT] = {};
std::vector<LocalDevice*> devices;
bool nextRoundKeyWasDown = false;
bool devicesHeld = false;
bool heldPause = false;
bool roundAsked = false;

// RIGHT_BUTTON is -1 and no index into the key table, so it is tested first.
bool held(int key) {
    return key == RIGHT_BUTTON ? rightButtonDown != 0 : KeyTable[key] == 1;
}

bool validPlayer(int player) {
    return player >= 0 && player < PLAYER_COUNT;
}

// Return, pressed since the last composition (a tap let go before it included), or a device's
// request.
bool roundRequested() {
    bool asked = roundAsked;
    roundAsked = false;
    if (devicesHeld)
        return asked;
    bool down = KeyTable[NEXT_ROUND_KEY] == 1;
    // Only the change from up to down counts, so a key kept down asks once.
    bool requested = (down && !nextRoundKeyWasDown) || keyPressedSinceStep(NEXT_ROUND_KEY);
    nextRoundKeyWasDown = down;
    // The device is called before the || so that each one is asked, even after another said yes,
    // and its pending request is taken now.
    for (LocalDevice* device : devices)
        requested = device->roundRequested() || requested;
    return requested || asked;
}

} // namespace

// A null source gives the player back to the local devices.
void setPlayerSource(int player, PlayerSource* source) {
    if (validPlayer(player))
        sources[player] = source;
}

void addLocalDevice(LocalDevice* device) {
    // A device registered twice would be read twice in each step.
    if (device && std::find(devices.begin(), devices.end(), device) == devices.end())
        devices.push_back(device);
}

void removeLocalDevice(LocalDevice* device) {
    devices.erase(std::remove(devices.begin(), devices.end(), device), devices.end());
}

uint8_t keyboardActions(int player) {
    uint8_t actions = 0;
    if (!validPlayer(player))
        return actions;
    // One index serves both tables: the binding gives the key, ACTION_KEYS the action's bit.
    for (int index = 0; index < ACTIONS_PER_PLAYER; ++index)
        if (held(boundKey(player, index)))
            actions |= ACTION_KEYS[player][index].action;
    return actions;
}

uint8_t localActions(int player) {
    if (devicesHeld)
        return 0;
    uint8_t actions = keyboardActions(player);
    for (LocalDevice* device : devices)
        actions |= device->actions(player);
    return actions;
}

bool localPause() {
    if (devicesHeld)
        return heldPause;
    bool paused = KeyTable[PAUSE_KEY] == 1;
    for (LocalDevice* device : devices)
        paused = device->pauseHeld() || paused;
    return paused;
}

void holdLocalDevices(bool held, bool pause) {
    devicesHeld = held;
    heldPause = held && pause;
}

void askNextRound() {
    roundAsked = true;
}

StepInput composeLocalStep(float clock) {
    for (LocalDevice* device : devices)
        if (!devicesHeld)
            device->readForStep();
    StepInput input;
    for (int player = 0; player < PLAYER_COUNT; ++player)
        input.actions[player] =
            sources[player] ? sources[player]->chooseActions(player) : localActions(player);
    input.pause = localPause() ? 1 : 0;
    // roundRequested stands first so that a request made while no round can end is used up here
    // instead of ending a later one.
    input.newRound = roundRequested() && roundCanEnd() ? 1 : 0;
    input.clock = boundedStepClock(clock);
    return input;
}
