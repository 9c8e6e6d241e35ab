/*
 * Paints the control panel as one picture computed from distance functions, which are negative
 * inside a shape. For a point, panelAt first tests the plate's outline: outside it there is at
 * most a shadow, inside it the metal gets the heading ring, screws, wheel, dials and lamps in that
 * order, later parts covering earlier ones. The wheel, dial and lamp functions return a fully
 * transparent colour where they have nothing to draw, so the layer beneath shows. As y runs down,
 * angles grow clockwise on the screen.
 */
#include "pictures.h"

#include "noise.h"
#include "paint.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace {

const int WIDTH = 384, HEIGHT = 256;
const float PI = 3.14159265f;
const float WHEEL_X = 128, WHEEL_Y = 128;
const Rgba GUNMETAL = rgb(62, 66, 70);
const Rgba DIAL_FACE = rgb(18, 18, 20);
const Rgba MARKS = rgb(226, 226, 214);

// A minimum that blends where a and b differ by less than k. There h moves between 0 and 1, and
// the last term pulls the result below both, by k / 4 when they are equal. With k = 16 and a = b =
// 4 the result is 0, so the outline bulges out to fill the joint.
float smoothMin(float a, float b, float k) {
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1 - h);
}

// The panel's outline: the wheel's round housing, the gauge strip along the top and the lamp
// strip below it, merged with rounded joints.
float plate(float x, float y) {
    float housing = circleDistance(x, y, WHEEL_X, WHEEL_Y, 122);
    float gauges = boxDistance(x, y, 264, 64, 114, 54, 20);
    float lamps = boxDistance(x, y, 284, 150, 80, 26, 14);
    return smoothMin(smoothMin(housing, gauges, 16), lamps, 12);
}

// Brushed metal, lit from the upper left along the bevelled edge.
Rgba plateColour(float x, float y, float d) {
    // The noise changes about 27 times faster down the panel than along it, which draws it out
    // into horizontal streaks.
    float brushed = fractal3(x / 40, y / 1.5f, 0, 3, 71);
    Rgba c = scaled(GUNMETAL, 0.85f + 0.3f * brushed);
    if (d > -7) {
        const float e = 0.5f;
        float gx = plate(x + e, y) - plate(x - e, y), gy = plate(x, y + e) - plate(x, y - e);
        float length = std::hypot(gx, gy);
        float light = length > 0 ? -(gx * -0.7071f + gy * -0.7071f) / length : 0;
        c = scaled(c, 1 + 0.55f * light);
    }
    return c;
}

float angleOf(float dx, float dy) {
    return std::atan2(dy, dx);
}

// Ticks round a dial from angle `from` over `sweep` radians, `count` steps.
bool tick(float dx, float dy, float inner, float outer, float from, float sweep, int count,
          float width) {
    float r = std::hypot(dx, dy);
    if (r < inner || r > outer) {
        return false;
    }
    float a = angleOf(dx, dy) - from;
    // The angle may be negative here, and fmod would keep the sign; adding two full turns first
    // brings it into the range from 0 to 2 PI.
    a = std::fmod(a + 4 * PI, 2 * PI);
    // The small slack keeps the far half of the last tick, which lies just past the end of the
    // sweep.
    if (a > sweep + 0.05f) {
        return false;
    }
    float step = sweep / count;
    float k = std::round(a / step);
    // The angle to the nearest tick times r is a length along the arc, so a tick stays equally
    // wide from end to end. With ten steps over 270 degrees the ticks are 27 degrees apart: a
    // point at 80 degrees is 1 degree from the third, which at r = 35 is about 0.6 units.
    return std::fabs(a - k * step) * r < width;
}

Rgba dial(float x, float y, float cx, float cy, float radius, float needle, bool arcBand) {
    float dx = x - cx, dy = y - cy, r = std::hypot(dx, dy);
    if (r > radius + 6) {
        return {0, 0, 0, 0};
    }
    if (r > radius) {
        // The chrome bezel.
        float shine = 0.5f + 0.5f * std::cos(angleOf(dx, dy) + PI * 0.75f);
        return scaled(rgb(170, 172, 176), 0.55f + 0.6f * shine);
    }
    // The scale starts at the lower left and runs clockwise over the top to the lower right. A
    // needle value of 0.35 stands at 135 + 94.5 = 229.5 degrees, pointing to the upper left.
    const float from = PI * 0.75f, sweep = PI * 1.5f;
    Rgba c = DIAL_FACE;
    if (arcBand && r > radius * 0.62f && r < radius * 0.72f) {
        float a = std::fmod(angleOf(dx, dy) - from + 4 * PI, 2 * PI) / sweep;
        if (a <= 1) {
            // The band stays green up to about 0.21 of the scale and is fully red from about 0.93.
            c = mix(rgb(40, 170, 60), rgb(210, 40, 30), std::clamp(a * 1.4f - 0.3f, 0.0f, 1.0f));
        }
    }
    // Ten long, thick steps over twenty short, thin ones: every second short tick falls under a
    // long one.
    if (tick(dx, dy, radius * 0.78f, radius * 0.95f, from, sweep, 10, 1.3f) ||
        tick(dx, dy, radius * 0.86f, radius * 0.95f, from, sweep, 20, 0.7f)) {
        c = MARKS;
    }
    float a = from + sweep * needle;
    float nx = std::cos(a), ny = std::sin(a);
    if (segmentDistance(dx, dy, -nx * radius * 0.15f, -ny * radius * 0.15f, nx * radius * 0.85f,
                        ny * radius * 0.85f) < 1.6f) {
        c = rgb(230, 50, 30);
    }
    if (r < radius * 0.12f) {
        c = rgb(120, 120, 124);
    }
    // The glass catches the light at the upper left.
    float glare = circleDistance(dx, dy, -radius * 0.25f, -radius * 0.3f, radius * 0.55f);
    // Inside the first circle but outside the second leaves a crescent.
    if (glare < 0 && circleDistance(dx, dy, -radius * 0.1f, -radius * 0.1f, radius * 0.6f) > 0) {
        c = mix(c, rgb(255, 255, 255), 0.22f);
    }
    return c;
}

Rgba wheel(float x, float y) {
    float dx = x - WHEEL_X, dy = y - WHEEL_Y, r = std::hypot(dx, dy), a = angleOf(dx, dy);
    // The rim: a leather-wrapped ring, lit across its round section, with finger grips.
    float section = (r - 92) / 11;
    if (std::fabs(section) <= 1) {
        // A whole number of grips, 24, meets without a seam where the angle jumps from PI to -PI.
        float grips = std::cos(a * 24) > 0.7f ? 0.85f : 1.0f;
        float light = std::sqrt(1 - section * section) * 0.7f - section * 0.3f;
        return scaled(rgb(52, 44, 40), (0.5f + 0.8f * light) * grips);
    }
    // Three spokes: left, right and down.
    for (float spoke : {0.0f, PI, PI / 2}) {
        float sx = std::cos(spoke), sy = std::sin(spoke);
        // The point in the spoke's own frame. A spoke is 8 units to either side at the rim and
        // widens to 11.5 near the hub; being tested before the hub, it covers the hub's outer part
        // from 20 units out.
        float along = dx * sx + dy * sy, across = -dx * sy + dy * sx;
        if (along > 20 && along < 90 && std::fabs(across) < 8 + 0.05f * (90 - along)) {
            float shine = 1 - std::fabs(across) / 12;
            return scaled(rgb(150, 152, 158), 0.6f + 0.5f * shine);
        }
    }
    // The hub with its emblem.
    if (r < 30) {
        if (r > 26) {
            return rgb(150, 152, 158);
        }
        if (std::fabs(r - 15) < 2.5f) {
            return rgb(190, 40, 32);
        }
        return r < 7 ? rgb(220, 200, 90) : rgb(34, 34, 38);
    }
    return {0, 0, 0, 0};
}

// The heading ring round the wheel, ticked every ten degrees, with the four points of the
// compass on it.
Rgba headingRing(float x, float y, Rgba c) {
    float dx = x - WHEEL_X, dy = y - WHEEL_Y, r = std::hypot(dx, dy);
    if (r < 105 || r > 118) {
        return c;
    }
    c = scaled(c, 0.6f);
    struct Point {
        const char* letter;
        float angle;
    };
    for (Point p : {Point{"N", -PI / 2}, Point{"E", 0}, Point{"S", PI / 2}, Point{"W", PI}}) {
        float lx = WHEEL_X + 111.5f * std::cos(p.angle), ly = WHEEL_Y + 111.5f * std::sin(p.angle);
        if (std::hypot(x - lx, y - ly) < 7) {
            const float scale = 1.3f;
            // Screen offsets are divided by the scale to get letter units, with y flipped because
            // letters are measured upwards; the distance is then scaled back to panel units.
            // Returning here also keeps the ring's ticks out of the space round a letter.
            float d = textDistance(p.letter, (x - lx) / scale + 2, (ly - y) / scale + 3) * scale;
            return d < 1.0f ? MARKS : c;
        }
    }
    return tick(dx, dy, 108, 116, 0, 2 * PI, 36, 0.9f) ? MARKS : c;
}

Rgba lamp(float x, float y, float cx, float cy, Rgba colour, bool lit) {
    float d = std::hypot(x - cx, y - cy);
    if (d > 12) {
        return {0, 0, 0, 0};
    }
    if (d > 9) {
        return rgb(150, 152, 158);
    }
    // A lit lamp pales towards its middle over 5 units; an unlit one is dark, with a slightly
    // brighter spot within 3 units.
    Rgba c = lit ? mix(colour, rgb(255, 255, 240), clamp01(1 - d / 5)) : scaled(colour, 0.3f);
    return d < 3 && !lit ? scaled(colour, 0.45f) : c;
}

bool screw(float x, float y) {
    const float at[][2] = {{168, 24}, {362, 24}, {362, 104}, {216, 166}, {352, 166}, {40, 190}};
    for (const auto& s : at) {
        float d = std::hypot(x - s[0], y - s[1]);
        if (d < 4) {
            // False in the slot, so the metal beneath shows through as a diagonal line.
            return std::fabs(x - s[0] - (y - s[1])) > 1.0f; // the slot
        }
    }
    return false;
}

Rgba panelAt(float x, float y) {
    float d = plate(x, y);
    if (d > 0) {
        // A soft shadow to the lower right.
        float shadow = plate(x - 4, y - 4);
        return Rgba{0, 0, 0, 0.4f * clamp01(1 - shadow / 8) * (shadow < 8 ? 1.0f : 0.0f)};
    }
    Rgba c = headingRing(x, y, plateColour(x, y, d));
    if (screw(x, y)) {
        c = rgb(176, 176, 170);
    }
    c = over(wheel(x, y), c);
    c = over(dial(x, y, 232, 64, 42, 0.35f, false), c);
    c = over(dial(x, y, 330, 64, 36, 0.72f, true), c);
    c = over(lamp(x, y, 236, 150, rgb(60, 220, 80), true), c);
    c = over(lamp(x, y, 268, 150, rgb(240, 170, 30), false), c);
    c = over(lamp(x, y, 300, 150, rgb(230, 40, 30), true), c);
    c = over(lamp(x, y, 332, 150, rgb(60, 120, 240), false), c);
    return c;
}

} // namespace

Image paintControlPanel() {
    Image image(WIDTH, HEIGHT, {0, 0, 0, 0});
    paintArea(image, 0, 0, WIDTH, HEIGHT, panelAt);
    return image;
}
