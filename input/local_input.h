// The local step input: the keyboard and mouse as the window procedure keeps them in the key
// table and the right-button flag, further local devices (pads) registered beside them, and
// the player sources (the computer opponent) that take a player over.
#pragma once

#include <cstdint>

#include "input/step_input.h"

// A local device besides the keyboard and mouse. Its actions are or-ed into the keyboard's.
class LocalDevice {
  public:
    virtual ~LocalDevice() = default;
    // Reads the device, once at the start of each step's composition.
    virtual void readForStep() {}
    // PlayerAction bits the device holds for the player now.
    virtual uint8_t actions(int player) = 0;
    // The device holds the match paused (a toggle on the device counts as held while on).
    virtual bool pauseHeld() { return false; }
    // The device asked for the next round since the last call.
    virtual bool roundRequested() { return false; }
};

// Registers a device (at most a few); removeLocalDevice forgets it. Devices stay the caller's.
void addLocalDevice(LocalDevice* device);
void removeLocalDevice(LocalDevice* device);

// The keyboard's and mouse's actions of one player, from the keys bound to them
// (input/key_bindings.h): by default tank 1's arrows, numpad 7, 9 and 0 and the right mouse
// button; tank 2's W, S, A, D, Q, E, Tab and Ctrl.
uint8_t keyboardActions(int player);

// Every local device's actions of one player, or-ed together.
uint8_t localActions(int player);
// Space, or a device holding the pause.
bool localPause();

// The step input for a step to the clock: each player's actions from the player's source,
// or from the local devices when it has none; the pause; the next round when Return was
// pressed (or a device asked) while a tank is a wreck. The clock is bounded as the match
// runs it (boundedStepClock in input/match_step.h).
StepInput composeLocalStep(float clock);

// While a menu is open over the match the local devices are held: they are not read, give no
// actions, pause or round requests, and the match is paused or not as the hold says (a local
// match pauses, a network match goes on with the local tank idle).
void holdLocalDevices(bool held, bool pause);
// The next round, asked once by a menu as Return would.
void askNextRound();
