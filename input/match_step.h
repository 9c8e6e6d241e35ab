// Running the match one step at a time from a step input, and who runs the steps of a frame.
//
// advanceMatch is the one way a step input reaches the match: the network session
// re-simulates with it, a replay plays with it, the local game plays with it. A MatchDriver
// decides what a frame step runs; without one the frame runs the local game: one step of the
// local devices' input (see input/local_input.h) at the frame's clock.
#pragma once

#include "input/step_input.h"
#include "platform/d3d.h"

// Starts the next round when the input asks for it and a tank is a wreck, then runs exactly
// one match update with the input's actions, pause and clock, bounded (GameClock is set to
// the clock the match ran to; the controls catch up on no more than MAX_FIRE_CATCH_UP_SECONDS
// of a pause). Nothing is drawn. The key table and the right mouse button are the local
// devices' again afterwards.
HRESULT advanceMatch(IDirect3DDevice7* device, const StepInput& input);
// The clock a step to the given clock runs the match to: at most MAX_STEP_MILLISECONDS past
// the match's last update. advanceMatch runs every step to it; the local game composes its
// steps with it, so that a recording holds the clocks the match ran to.
float boundedStepClock(float clock);

class MatchDriver {
  public:
    virtual ~MatchDriver() = default;
    // Runs the match updates of one frame step (none, one or several). GameClock has already
    // moved on by the frame's 25 ms. A failure ends the frame step before the drawing.
    virtual HRESULT runFrame(IDirect3DDevice7* device) = 0;
    // A line the overlay shows while the driver runs (code page 1250), or null.
    virtual const char* notice() { return nullptr; }
    // Draws what the driver adds to the overlay onto the back buffer's DC (the replay's
    // timeline), after the overlay's own lines.
    virtual void drawOverlay(HDC) {}
    // Called instead of runFrame for a frame step while the display is lost: nothing may be
    // updated or drawn (the network match keeps talking to the other side).
    virtual void frameWithoutDisplay() {}
};

// Null gives the frames back to the local game. The driver stays the caller's.
void setMatchDriver(MatchDriver* driver);
MatchDriver* matchDriver();

// The frame step's match updates: the driver's, or one step of the local game.
HRESULT runMatchFrame(IDirect3DDevice7* device);
// The frame step while the display is lost: the driver's frameWithoutDisplay, or nothing.
void runMatchFrameWithoutDisplay();
