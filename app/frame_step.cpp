// One frame step: 25 ms of game time, the frame count, the match updates of the frame (the
// local game's one, or a driver's), the scene and the statistics overlay, which presents it.
#include "app/app_state.h"
#include "app/display_device.h"
#include "app/shell.h"
#include "app/statistics.h"
#include "game/match_scene.h"
#include "input/match_step.h"
#include "menu/front_end.h"

namespace {

constexpr float STEP_MILLISECONDS = 25;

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

// False when the step ends here: the display is lost or the match update failed.
bool updateAndDraw() {
    IDirect3DDevice7* device = displayDevice();
    IDirectDraw7* directDraw = displayDirectDraw();
    if (!device || !directDraw)
        return true;
    if (FAILED(directDraw->TestCooperativeLevel())) {
        runMatchFrameWithoutDisplay();
        return false;
    }
    if (FAILED(runMatchFrame(device)))
        return false;
    drawScene(device);
    drawFrontEnd(device);
    return true;
}

} // namespace

void frameStep() {
    GameClock += STEP_MILLISECONDS;
    countFrame();
    if (!updateAndDraw())
        return;
    if (drawStatistics() == DDERR_SURFACELOST)
        restoreSurfaces();
}
