// What a pad's controls do. The left stick (pushed beyond its dead zone) or the d-pad drives
// and turns, the shoulder buttons swing the turret, a click of the right stick or Y centres
// it, the right trigger or A fires. Start pauses the match or, once a tank is a wreck, starts
// the next round.
#pragma once

#include <cstdint>

#include "platform/xinput.h"

// The PlayerAction bits a pad's state holds.
uint8_t padActions(const XINPUT_GAMEPAD& pad);
bool padStartHeld(const XINPUT_GAMEPAD& pad);
