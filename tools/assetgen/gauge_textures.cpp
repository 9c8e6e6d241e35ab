#include "pictures.h"

#include "noise.h"
#include "paint.h"

#include <cmath>
#include <functional>

namespace {

// The bar's mesh takes its top from the left three quarters of the upper half, its front side
// from the band below that, and its end from the band's last quarter; the top's texture slides
// with the bar's moving end, which always shows the right end (three quarters across).
const int SIZE = 128;
const float BAR_END = 0.75f * SIZE, TOP_BOTTOM = 0.5f * SIZE, SIDE_BOTTOM = 0.75f * SIZE;
// Ten segments of ten points each, counted from the moving end.
const float SEGMENT = BAR_END / 10;

using Ramp = std::function<Rgba(float along)>;

Rgba barAt(float x, float y, const Ramp& ramp) {
    if (y >= SIDE_BOTTOM) {
        return rgb(30, 30, 32);
    }
    if (x >= BAR_END) {
        if (y < TOP_BOTTOM) {
            return rgb(30, 30, 32);
        }
        // The end cap: the colour of the moving end, with a rim.
        float rim =
            std::fmin(std::fmin(x - BAR_END, SIZE - x), std::fmin(y - TOP_BOTTOM, SIDE_BOTTOM - y));
        return scaled(ramp(1), rim < 2 ? 0.5f : 0.85f);
    }
    float along = x / BAR_END;
    Rgba c = ramp(along);
    float segment = std::fmod(BAR_END - x, SEGMENT);
    if (segment < 1.2f || SEGMENT - segment < 0.6f) {
        c = scaled(c, 0.45f);
    }
    if (y < TOP_BOTTOM) {
        // Rounded top: bright along the middle, darker at the two long edges.
        float across = y / TOP_BOTTOM;
        float gloss = 1 - std::fabs(across - 0.4f) * 1.3f;
        c = scaled(c, 0.7f + 0.45f * gloss);
        if (across < 0.06f || across > 0.94f) {
            c = scaled(c, 0.55f);
        }
    } else {
        float across = (y - TOP_BOTTOM) / (SIDE_BOTTOM - TOP_BOTTOM);
        c = scaled(c, 0.75f - 0.25f * across);
    }
    return c;
}

Image paintBar(const Ramp& ramp) {
    Image image(SIZE, SIZE);
    paintArea(image, 0, 0, SIZE, SIZE, [&](float x, float y) { return barAt(x, y, ramp); });
    return image;
}

} // namespace

Image paintHealthGauge() {
    // Green far from the moving end, red at it: the less health, the less of the green shows.
    return paintBar([](float along) {
        Rgba green = rgb(40, 200, 64), yellow = rgb(236, 210, 40), red = rgb(222, 40, 30);
        return along < 0.5f ? mix(green, yellow, along * 2) : mix(yellow, red, along * 2 - 1);
    });
}

Image paintFixedGauge() {
    return paintBar([](float along) {
        float sheen = 0.9f + 0.1f * std::sin(along * 40);
        return scaled(mix(rgb(60, 96, 160), rgb(110, 150, 205), along), sheen);
    });
}
