// Tests only: game pads as SDL's virtual joysticks presenting as game controllers, with every
// button and axis a game controller has. Plugging a pad in or out and changing its buttons or
// axes reach the layer at the next look for messages, as a real pad's do; the motor speeds the
// layer asks of a pad are kept to be read back.
#pragma once

#include <SDL.h>

namespace testing_pads {

// A number for the pad, or -1 when SDL gives no virtual joystick.
int plugIn();
void pullOut(int pad);

void setButton(int pad, SDL_GameControllerButton button, bool down);
// As SDL's game controllers read them: sticks -32768..32767 (right and down positive),
// triggers 0..32767.
void setAxis(int pad, SDL_GameControllerAxis axis, Sint16 value);

struct Rumble {
    Uint16 low = 0;
    Uint16 high = 0;
    int requests = 0; // how many times the speeds were set
};
// What the layer last asked of the pad's motors (kept after the pad is pulled out).
Rumble lastRumble(int pad);

// Back to the start: every pad pulled out and forgotten, the layer's pad slots empty.
void reset();

} // namespace testing_pads
