/*
 * Paints two square sprites, a grey puff and a cross of light, by handing paintArea a shader that
 * it runs at sample points inside each pixel. Both shaders work from r, the distance from the
 * centre, and return zero alpha from r = 1 on, so the corners of the square stay transparent.
 */
#include "pictures.h"

#include "noise.h"
#include "paint.h"

#include <cmath>

namespace {

const int SIZE = 128;

// Distance from the centre, 1 at the middle of each edge.
float radius(float x, float y) {
    return std::hypot(x / (SIZE / 2) - 1, y / (SIZE / 2) - 1);
}

} // namespace

Image paintSmokeFlare() {
    Image image(SIZE, SIZE, {0, 0, 0, 0});
    paintArea(image, 0, 0, SIZE, SIZE, [](float x, float y) {
        float r = radius(x, y);
        if (r >= 1) {
            return Rgba{1, 1, 1, 0};
        }
        float falloff = (1 - r * r) * (1 - r * r);
        float puff = fractal3(x / 18, y / 18, 0, 3, 61);
        // Alpha before the final gain of 1.25: at the centre, noise of 0 gives 0.7 * 1.25 = 0.875
        // and noise of 1 gives 1.44, which clamp01 cuts to 1.
        float alpha = falloff * (0.7f + 0.45f * puff) * (1 - r);
        float grey = 1 - 0.2f * r;
        return Rgba{grey, grey, grey, clamp01(alpha * 1.25f)};
    });
    return image;
}

Image paintStarFlare() {
    Image image(SIZE, SIZE, {0, 0, 0, 0});
    paintArea(image, 0, 0, SIZE, SIZE, [](float x, float y) {
        float dx = x / (SIZE / 2) - 1, dy = y / (SIZE / 2) - 1, r = std::hypot(dx, dy);
        if (r >= 1) {
            return Rgba{1, 1, 1, 0};
        }
        // Brings the arms to zero at the rim, where the straight ones would otherwise still be at
        // full strength on the axes. Core and halo die out by themselves before r = 1.
        float fade = (1 - r) * (1 - r);
        float core = std::exp(-r * r / 0.012f) + 0.5f * std::exp(-r * r / 0.08f);
        float straight = std::exp(-dx * dx / 0.0006f) + std::exp(-dy * dy / 0.0006f);
        float u = (dx + dy) * 0.7071f, v = (dx - dy) * 0.7071f;
        float diagonal = 0.45f * (std::exp(-u * u / 0.0004f) + std::exp(-v * v / 0.0004f));
        float halo = 0.22f * std::exp(-std::pow((r - 0.62f) / 0.035f, 2.0f));
        float light = clamp01(core + (straight + diagonal) * fade + halo);
        Rgba tint = mix(rgb(255, 255, 255), rgb(170, 200, 255), clamp01(r * 1.6f));
        return withAlpha(tint, light);
    });
    return image;
}
