// A left-button drag turns the camera: 0.004 radians per three pixels.
#include "app/app_state.h"
#include "app/shell.h"
#include "game/match_scene.h"
#include "scene/scene_object.h"

namespace {

constexpr float PIXEL_SCALE = 0.33333334f;
constexpr float TURN_PER_UNIT = 0.004f;

} // namespace

void onMouseDrag(HWND window) {
    POINT cursor = {};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    // Last minus current: 30 pixels to the left give 10 units, a turn of 0.04 radians.
    float dx = (lastMouseX - cursor.x) * PIXEL_SCALE;
    float dy = (lastMouseY - cursor.y) * PIXEL_SCALE;
    if ((dx != 0 || dy != 0) && dragCamera)
        dragCamera->rotateLocal(dx * TURN_PER_UNIT, dy * TURN_PER_UNIT);
    // Kept even without a camera, so the next call measures only the movement since this one.
    lastMouseX = cursor.x;
    lastMouseY = cursor.y;
}
