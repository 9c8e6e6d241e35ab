// One frame step: the steps the frame takes (one a frame when presents are unpaced; paced, as
// many as real time asks for, see app/step_schedule.h), each 25 ms of game time with the match
// updates of the step (the local game's one, or a driver's); then the frame count, the scene
// drawn between the last two steps and the statistics overlay, which presents it.
#include "app/app_state.h"
#include "app/display_device.h"
#include "app/shell.h"
#include "app/statistics.h"
#include "app/step_schedule.h"
#include "game/drawn_motion.h"
#include "input/match_step.h"
#include "input/rounds.h"
#include "menu/front_end.h"

namespace {

constexpr float STEP_MILLISECONDS = 25;

StepSchedule schedule;

int wholeSeconds() {
    return static_cast<int>(timeGetTime() * 0.001);
}

void countFrame() {
    frameCounter += 1;
    if (lastSecond < wholeSeconds()) {
        FramesPerSecond = frameCounter;
        lastSecond = wholeSeconds();
        frameCounter = 0;
    }
}

double clockMilliseconds() {
    LARGE_INTEGER count = {}, frequency = {};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart > 0 ? double(count.QuadPart) * 1000.0 / double(frequency.QuadPart)
                                  : double(timeGetTime());
}

// Frames presented a second; 0 when unpaced.
DWORD presentationRate(IDirectDraw7* directDraw) {
    DWORD hertz = 0;
    if (!directDraw || FAILED(directDraw->GetMonitorFrequency(&hertz)))
        return 0;
    return hertz;
}

// How much of a step the players' own tanks are drawn ahead: what a frame is short of a step.
float aheadAt(DWORD hertz) {
    double steps = hertz * StepSchedule::STEP_MS / 1000;
    return steps > 1 ? float(1 - 1 / steps) : 0.0f;
}

// The frame's steps; before the newest, the drawn objects keep their poses. False when a match
// update failed.
bool runSteps(IDirect3DDevice7* device, int steps) {
    int32_t round = roundScore.round;
    bool ran = true;
    for (int step = 1; step <= steps && ran; ++step) {
        if (step == steps)
            keepDrawnPoses();
        GameClock += STEP_MILLISECONDS;
        ran = SUCCEEDED(runMatchFrame(device));
        forgetKeyPresses();
    }
    // A new round puts everything back at the start: nothing to draw between.
    if (roundScore.round != round)
        forgetDrawnPoses();
    return ran;
}

// False when the frame ends here: the display is lost or a match update failed.
bool updateAndDraw() {
    IDirect3DDevice7* device = displayDevice();
    IDirectDraw7* directDraw = displayDirectDraw();
    DWORD hertz = presentationRate(directDraw);
    FrameSteps frame = schedule.frameAt(clockMilliseconds(), hertz != 0);
    if (!device || !directDraw) {
        GameClock += STEP_MILLISECONDS * float(frame.steps);
        return true;
    }
    if (FAILED(directDraw->TestCooperativeLevel())) {
        // Game time goes on while the display is away; the match takes it in its next step.
        GameClock += STEP_MILLISECONDS * float(frame.steps);
        forgetKeyPresses();
        runMatchFrameWithoutDisplay();
        return false;
    }
    if (!runSteps(device, frame.steps))
        return false;
    drawSceneBetweenSteps(device, frame.fraction, aheadAt(hertz));
    drawFrontEnd(device);
    return true;
}

} // namespace

void frameStep() {
    countFrame();
    if (!updateAndDraw())
        return;
    if (drawStatistics() == DDERR_SURFACELOST)
        restoreSurfaces();
}

void framesStopped() {
    schedule.restart();
}
