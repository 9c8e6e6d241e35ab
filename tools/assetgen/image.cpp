/*
 * Colour arithmetic on float channels, and copying a rectangle out of a picture. Neither mix nor
 * scaled clamps: a t outside [0, 1] extrapolates, and a factor above 1 can push a channel past 1.
 */
#include "image.h"

#include <algorithm>

Rgba rgb(int r, int g, int b, int a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Rgba mix(Rgba from, Rgba to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Rgba scaled(Rgba c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

Rgba withAlpha(Rgba c, float a) {
    return {c.r, c.g, c.b, a};
}

Rgba over(Rgba top, Rgba bottom) {
    float a = top.a + bottom.a * (1 - top.a);
    // Both colours fully transparent: the division below would be 0 / 0.
    if (a <= 0) {
        return {0, 0, 0, 0};
    }
    // Straight alpha needs each colour weighted by its own coverage and the sum divided by the
    // result's. Half-opaque white over opaque black gives a = 1 and channels of 0.5.
    auto channel = [&](float t, float b) { return (t * top.a + b * bottom.a * (1 - top.a)) / a; };
    return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a};
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The edges must differ, as their difference is the divisor. The curve is flat at both ends.
float smoothstep(float edge0, float edge1, float v) {
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {}

// The rectangle must lie inside the picture, since at() checks no bounds.
Image Image::crop(int x, int y, int width, int height) const {
    Image part(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            part.at(column, row) = at(x + column, y + row);
        }
    }
    return part;
}
