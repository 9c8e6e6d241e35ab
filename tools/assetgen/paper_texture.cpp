#include "pictures.h"

#include "noise.h"
#include "paint.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>

namespace {

// The sheet lies 21 units across and 30 down on the ground; drawing happens in those units.
const float WIDTH = 21, HEIGHT = 30;
const Rgba PAPER = rgb(234, 224, 198);
const Rgba YELLOWED = rgb(206, 184, 138);
const Rgba INK = rgb(28, 38, 92);
const Rgba RED_PENCIL = rgb(176, 34, 30);
const Rgba PENCIL = rgb(92, 92, 98);
const Rgba COFFEE = rgb(150, 104, 60);
const float PI = 3.14159265f;

// The map shows the arena as the players see it: the world's -x to the right, -z upwards.
const float MAP_X = 10.5f, MAP_Y = 12.0f, MAP_SCALE = 0.18f;
float mapX(float worldX) {
    return MAP_X - worldX * MAP_SCALE;
}
float mapY(float worldZ) {
    return MAP_Y + worldZ * MAP_SCALE;
}

float outline(float d) {
    return std::fabs(d);
}

// Distance to the outline of a square of the given half size, turned by angle degrees.
float turnedSquare(float x, float y, float cx, float cy, float half, float angle) {
    float a = angle * PI / 180, c = std::cos(a), s = std::sin(a);
    float dx = x - cx, dy = y - cy;
    return boxDistance(c * dx + s * dy, -s * dx + c * dy, 0, 0, half, half);
}

float dashed(float x, float y, float ax, float ay, float bx, float by, float dash) {
    float dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (length * length), 0.0f, 1.0f);
    if (std::fmod(t * length, 2 * dash) > dash) {
        return 1e9f;
    }
    return segmentDistance(x, y, ax, ay, bx, by);
}

float arrowHead(float x, float y, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    dx /= length, dy /= length;
    const float size = 0.6f;
    float lx = bx - size * (dx * 0.87f - dy * 0.5f), ly = by - size * (dy * 0.87f + dx * 0.5f);
    float rx = bx - size * (dx * 0.87f + dy * 0.5f), ry = by - size * (dy * 0.87f - dx * 0.5f);
    return std::min(segmentDistance(x, y, bx, by, lx, ly), segmentDistance(x, y, bx, by, rx, ry));
}

float text(float x, float y, const char* line, float cx, float baseline, float height) {
    float scale = height / 6;
    return textDistance(line, (x - cx) / scale + textWidth(line) / 2, (baseline - y) / scale) *
           scale;
}

// A tank seen from above on the map, barrel forward along the given direction (+1: map right).
float mapTank(float x, float y, float cx, float cy, float facing) {
    float hull = outline(boxDistance(x, y, cx, cy, 0.9f, 0.6f));
    float turret = outline(circleDistance(x, y, cx, cy, 0.36f));
    float barrel = segmentDistance(x, y, cx + 0.36f * facing, cy, cx + 1.6f * facing, cy);
    return std::min({hull, turret, barrel});
}

float blueInk(float x, float y) {
    float d = text(x, y, "MAPA", WIDTH / 2, 4.4f, 2.4f);
    d = std::min(d, segmentDistance(x, y, 6.3f, 5.0f, 14.7f, 5.1f)); // underline
    // The arena's edge, drawn twice over as a hand does.
    d = std::min(d, outline(boxDistance(x, y, MAP_X, MAP_Y, 50 * MAP_SCALE, 30 * MAP_SCALE)));
    d = std::min(d, outline(boxDistance(x, y, MAP_X + 0.05f, MAP_Y - 0.04f, 50 * MAP_SCALE - 0.02f,
                                        30 * MAP_SCALE + 0.03f)));
    // The crates, each crossed out.
    struct Crate {
        float x, z, angle;
    };
    for (Crate c : {Crate{10, -10, 30}, Crate{20, 15, 70}, Crate{-20, 0, 145}}) {
        float cx = mapX(c.x), cy = mapY(c.z);
        // A turn about the world's up axis shows on the map the other way round.
        d = std::min(d, outline(turnedSquare(x, y, cx, cy, 0.5f, -c.angle)));
        float a = (45 - c.angle) * PI / 180, r = 0.7f;
        d = std::min(d, segmentDistance(x, y, cx - r * std::cos(a), cy - r * std::sin(a),
                                        cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    // The two tanks where the match puts them, with their numbers and their plans.
    d = std::min(d, mapTank(x, y, mapX(-10), mapY(0), 1));
    d = std::min(d, mapTank(x, y, mapX(10), mapY(0), -1));
    d = std::min(d, text(x, y, "1", mapX(-10), mapY(0) + 1.9f, 1.1f));
    d = std::min(d, text(x, y, "2", mapX(10), mapY(0) + 1.9f, 1.1f));
    d = std::min(d, dashed(x, y, mapX(-10) - 0.3f, mapY(0) - 0.9f, mapX(4), mapY(-22), 0.3f));
    d = std::min(d, arrowHead(x, y, mapX(-10) - 0.3f, mapY(0) - 0.9f, mapX(4), mapY(-22)));
    d = std::min(d, dashed(x, y, mapX(10) + 0.3f, mapY(0) + 0.9f, mapX(-6), mapY(22), 0.3f));
    d = std::min(d, arrowHead(x, y, mapX(10) + 0.3f, mapY(0) + 0.9f, mapX(-6), mapY(22)));
    // The compass.
    const float cx = 4.2f, cy = 23.5f;
    d = std::min(d, outline(circleDistance(x, y, cx, cy, 1.7f)));
    d = std::min(d, segmentDistance(x, y, cx, cy + 2.1f, cx, cy - 2.1f));
    d = std::min(d, segmentDistance(x, y, cx - 2.1f, cy, cx + 2.1f, cy));
    d = std::min(d, arrowHead(x, y, cx, cy, cx, cy - 2.2f));
    d = std::min(d, text(x, y, "N", cx, cy - 2.6f, 1.0f));
    return d;
}

float redPencil(float x, float y) {
    // Where this very sheet lies, marked and ringed.
    float cx = mapX(-10), cy = mapY(-10);
    float d = text(x, y, "X", cx, cy + 0.45f, 0.9f);
    float wobble = 0.15f * std::sin(std::atan2(y - cy, x - cx) * 3);
    return std::min(d, outline(circleDistance(x, y, cx, cy, 1.0f + wobble)));
}

// A pencil sketch of a tank from the side.
float pencil(float x, float y) {
    const float bx = 14.5f, by = 24.5f;
    float d = segmentDistance(x, y, bx - 3.6f, by, bx + 3.6f, by);
    d = std::min(d, segmentDistance(x, y, bx - 3.6f, by, bx - 3.0f, by + 1.3f));
    d = std::min(d, segmentDistance(x, y, bx + 3.6f, by, bx + 3.0f, by + 1.3f));
    d = std::min(d, segmentDistance(x, y, bx - 3.0f, by + 1.3f, bx + 3.0f, by + 1.3f));
    for (int i = 0; i < 5; ++i) {
        d = std::min(d, outline(circleDistance(x, y, bx - 2.4f + 1.2f * i, by + 0.75f, 0.45f)));
    }
    d = std::min(d, segmentDistance(x, y, bx - 1.6f, by, bx - 1.1f, by - 1.2f));
    d = std::min(d, segmentDistance(x, y, bx - 1.1f, by - 1.2f, bx + 1.1f, by - 1.2f));
    d = std::min(d, segmentDistance(x, y, bx + 1.1f, by - 1.2f, bx + 1.6f, by));
    d = std::min(d, segmentDistance(x, y, bx + 1.4f, by - 0.65f, bx + 4.8f, by - 0.75f));
    d = std::min(d, segmentDistance(x, y, bx + 1.3f, by - 0.45f, bx + 4.8f, by - 0.55f));
    return d;
}

Rgba paperAt(float x, float y) {
    // Fibres, yellowed edges, the folds and a coffee ring.
    float fibre = fractal3(x * 1.7f, y * 0.5f, 0, 4, 41);
    Rgba c = scaled(PAPER, 0.93f + 0.09f * fibre);
    float edge = std::min({x, WIDTH - x, y, HEIGHT - y});
    c = mix(c, YELLOWED, smoothstep(1.6f, 0.0f, edge + 0.8f * fractal3(x, y, 1, 3, 42)));
    for (float fold : {WIDTH / 2}) {
        float d = x - fold;
        c = scaled(c, d > -0.08f && d < 0 ? 0.86f : (d >= 0 && d < 0.12f ? 1.04f : 1.0f));
    }
    for (float fold : {HEIGHT / 2}) {
        float d = y - fold;
        c = scaled(c, d > -0.1f && d < 0 ? 0.86f : (d >= 0 && d < 0.15f ? 1.04f : 1.0f));
    }
    float coffee = circleDistance(x, y, 16.8f, 7.5f, 2.1f);
    c = mix(c, COFFEE, std::fabs(coffee + 0.1f) < 0.12f ? 0.35f : (coffee < 0 ? 0.08f : 0));

    // Ink with the tremor of a hand.
    float wx = x + 0.1f * (noise3(x * 0.9f, y * 0.9f, 0, 43) - 0.5f);
    float wy = y + 0.1f * (noise3(x * 0.9f, y * 0.9f, 5, 43) - 0.5f);
    float skip = noise3(x * 3, y * 3, 0, 44);
    if (pencil(wx, wy) < 0.06f) {
        c = mix(c, PENCIL, 0.5f + 0.3f * skip);
    }
    if (blueInk(wx, wy) < 0.1f) {
        c = mix(c, INK, skip > 0.85f ? 0.55f : 0.92f);
    }
    if (redPencil(wx, wy) < 0.11f) {
        c = mix(c, RED_PENCIL, 0.8f);
    }
    return c;
}

} // namespace

Image paintPaper() {
    // The sheet lies in the arena with its texture's rows running up the screen and its
    // columns to the left, as the players first see it; drawn upside down here, it reads the
    // right way up there.
    const int size = 256;
    Image image(size, size, PAPER);
    paintArea(image, 0, 0, size, size, [](float px, float py) {
        return paperAt(WIDTH - px / size * WIDTH, HEIGHT - py / size * HEIGHT);
    });
    return image;
}
