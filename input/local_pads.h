// The game pads as a local device of the step composition, for as long as the program runs.
#pragma once

// Registers the pads beside the keyboard.
void startLocalPads();
// Stops any rumble and forgets the pads' device.
void stopLocalPads();
