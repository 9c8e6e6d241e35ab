/*
 * Measures a picture against the 800 by 600 layout and maps laid-out points and lengths into it;
 * an unusable size leaves the ratios at 1.
 */
#include "game/overlay_layout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int LAID_OUT_WIDTH = 800;
constexpr int LAID_OUT_HEIGHT = 600;
// The control panel's picture: three 128-pixel pieces across, two down.
constexpr int PANEL_WIDTH = 384;
constexpr int PANEL_HEIGHT = 256;

} // namespace

OverlayLayout OverlayLayout::forPicture(int width, int height) {
    OverlayLayout layout;
    if (width < 1 || height < 1)
        return layout;
    layout.ratioX = float(width) / LAID_OUT_WIDTH;
    layout.ratioY = float(height) / LAID_OUT_HEIGHT;
    // The smaller ratio keeps the whole panel inside the picture: 1600 by 900 gives 2 and 1.5, so
    // the scale is 1.5.
    layout.scale = std::min(layout.ratioX, layout.ratioY);
    return layout;
}

OverlayLayout OverlayLayout::forSurface(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    if (!surface || FAILED(surface->GetSurfaceDesc(&desc)))
        return {};
    return forPicture(int(desc.dwWidth), int(desc.dwHeight));
}

POINT OverlayLayout::place(int x, int y) const {
    // At 1600 by 900, (100, 100) lies on the panel and goes to (150, 150), while (400, 100) goes
    // to (800, 150).
    if (x < PANEL_WIDTH && y < PANEL_HEIGHT)
        return {LONG(std::lround(x * scale)), LONG(std::lround(y * scale))};
    return {LONG(std::lround(x * ratioX)), LONG(std::lround(y * ratioY))};
}

int OverlayLayout::size(int pixels) const {
    return int(std::lround(pixels * scale));
}
