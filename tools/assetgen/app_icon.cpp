#include "app_icon.h"

#include "paint.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// The window icon's colours: black outlines, green armour with a light green edge where the
// light falls, grey tracks, silver wheels and barrel, and a yellow lamp.
const Rgba OUTLINE = rgb(0, 0, 0);
const Rgba ARMOUR = rgb(0, 128, 0);
const Rgba LIT_ARMOUR = rgb(0, 255, 0);
const Rgba TRACK = rgb(128, 128, 128);
const Rgba STEEL = rgb(192, 192, 192);
const Rgba LAMP = rgb(255, 255, 0);

// The design's grid is the window icon's: 32 by 32 units, y down.
constexpr float GRID = 32;

// The hull: wider at its foot than at its deck, its front (right) sloping more than its back.
float hullDistance(float x, float y) {
    auto side = [&](float ax, float ay, float bx, float by) {
        float nx = by - ay, ny = ax - bx, length = std::hypot(nx, ny);
        return -((x - ax) * nx + (y - ay) * ny) / length;
    };
    return std::max(
        {16.3f - y, y - 22.0f, side(4.5f, 16.3f, 0.2f, 22.0f), side(31.0f, 22.0f, 22.5f, 16.3f)});
}

// A shape filled with its colour inside a black outline of the given width.
struct Layer {
    float distance;
    Rgba fill;
};

// The icon's colour at a point of the grid; transparent where no part is.
Rgba iconColour(float x, float y, float outline) {
    const float turret = boxDistance(x, y, 12.5f, 13.4f, 6.3f, 3.4f, 2.2f);
    const float hull = hullDistance(x, y);
    const Layer layers[] = {
        {segmentDistance(x, y, 11.5f, 6.2f, 11.5f, 10.5f) - std::max(outline, 0.5f) * 0.6f,
         OUTLINE},
        {boxDistance(x, y, 24.6f, 14.5f, 6.4f, 1.5f, 0.6f), STEEL},
        {turret, turret > -2.0f && y < 12.4f ? LIT_ARMOUR : ARMOUR},
        {hull, hull > -2.0f && y < 18.6f ? LIT_ARMOUR : ARMOUR},
        {boxDistance(x, y, 15.2f, 25.4f, 14.9f, 3.5f, 3.0f), TRACK},
    };
    // The topmost part at the point decides; the lamp and the wheels sit on hull and track.
    Rgba colour = withAlpha(OUTLINE, 0);
    for (auto it = std::rbegin(layers); it != std::rend(layers); ++it)
        if (it->distance <= 0)
            colour = it->distance > -outline ? OUTLINE : it->fill;
    if (hull < -outline && circleDistance(x, y, 10.5f, 19.5f, 0.8f) <= 0)
        colour = LAMP;
    for (float wheel = 4.5f; wheel < 27; wheel += 4) {
        float d = circleDistance(x, y, wheel + 1, 25.0f, 1.55f);
        if (d <= 0)
            colour = d > -outline * 0.8f ? OUTLINE : STEEL;
    }
    return colour;
}

} // namespace

const std::vector<int>& appIconSizes() {
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

Image paintAppIcon(int size) {
    Image image(size, size, withAlpha(OUTLINE, 0));
    const float unitsPerPixel = GRID / size;
    // Outlines one unit wide, at least one pixel.
    const float outline = std::max(0.9f, unitsPerPixel);
    paintArea(
        image, 0, 0, size, size,
        [&](float x, float y) { return iconColour(x * unitsPerPixel, y * unitsPerPixel, outline); },
        size <= 32 ? 8 : 4);
    return image;
}
