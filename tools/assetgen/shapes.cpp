/*
 * Measures how far a point lies from segments, boxes, circles and stroke-drawn text, so that a
 * caller can draw a shape by comparing the distance with a line width. Text rests on
 * segmentDistance: textDistance picks the glyphs near the point, and glyphDistance walks each
 * one's stroke string and keeps the nearest segment. The results depend on the arguments alone.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float segmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float length2 = dx * dx + dy * dy;
    // A segment of zero length counts as its start point, which avoids a division by zero.
    // Clamping makes points past an end measure to that end.
    float t = length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0f, 1.0f) : 0;
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

float boxDistance(float x, float y, float cx, float cy, float hx, float hy, float radius) {
    // The box shrinks by radius here and grows back by it in the return, which rounds the corners.
    // For half sizes 2 and 1 without radius, the centre gives qx = -2, qy = -1 and so distance -1.
    float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float circleDistance(float x, float y, float cx, float cy, float radius) {
    return std::hypot(x - cx, y - cy) - radius;
}

float inside(float distance, float edge) {
    if (edge <= 0) {
        return distance <= 0 ? 1.0f : 0.0f;
    }
    // The ramp is centred on the outline: with edge 2, distance -1 gives 1, 0 gives 0.5 and 1
    // gives 0.
    return std::clamp(0.5f - distance / edge, 0.0f, 1.0f);
}

namespace {

// Each glyph: polylines of points in the 4 by 6 box, as "x y x y ..." with "|" between lines.
const char* glyphStrokes(char c) {
    switch (c) {
    case '0':
        return "0 1 0 5 1 6 3 6 4 5 4 1 3 0 1 0 0 1";
    case '1':
        return "1 5 2 6 2 0|1 0 3 0";
    case '2':
        return "0 5 1 6 3 6 4 5 4 4 0 0 4 0";
    case '3':
        return "0 5 1 6 3 6 4 5 4 4 3 3 1 3|3 3 4 2 4 1 3 0 1 0 0 1";
    case '4':
        return "3 0 3 6 0 2 4 2";
    case '5':
        return "4 6 0 6 0 3 3 3 4 2 4 1 3 0 0 0";
    case '6':
        return "4 5 3 6 1 6 0 5 0 1 1 0 3 0 4 1 4 2 3 3 0 3";
    case '7':
        return "0 6 4 6 1 0";
    case '8':
        return "1 3 0 4 0 5 1 6 3 6 4 5 4 4 3 3 1 3 0 2 0 1 1 0 3 0 4 1 4 2 3 3";
    case '9':
        return "0 1 1 0 3 0 4 1 4 5 3 6 1 6 0 5 0 4 1 3 4 3";
    case 'A':
        return "0 0 0 4 2 6 4 4 4 0|0 3 4 3";
    case 'E':
        return "4 6 0 6 0 0 4 0|0 3 3 3";
    case 'M':
        return "0 0 0 6 2 3 4 6 4 0";
    case 'N':
        return "0 0 0 6 4 0 4 6";
    case 'P':
        return "0 0 0 6 3 6 4 5 4 4 3 3 0 3";
    case 'R':
        return "0 0 0 6 3 6 4 5 4 4 3 3 0 3|2 3 4 0";
    case 'S':
        return "4 5 3 6 1 6 0 5 0 4 1 3 3 3 4 2 4 1 3 0 1 0 0 1";
    case 'W':
        return "0 6 1 0 2 3 3 0 4 6";
    case 'X':
        return "0 0 4 6|0 6 4 0";
    default:
        return "";
    }
}

float glyphDistance(char c, float x, float y) {
    float best = 1e9f;
    const char* p = glyphStrokes(c);
    float px = 0, py = 0;
    bool havePoint = false;
    while (*p) {
        if (*p == '|') {
            // Lifts the pen, so the next point starts a new line instead of joining the last one.
            havePoint = false;
            ++p;
            continue;
        }
        char* end;
        float qx = std::strtof(p, &end);
        float qy = std::strtof(end, &end);
        p = end;
        while (*p == ' ') {
            ++p;
        }
        if (havePoint) {
            best = std::min(best, segmentDistance(x, y, px, py, qx, qy));
        }
        px = qx, py = qy, havePoint = true;
    }
    return best;
}

} // namespace

float textDistance(const char* text, float x, float y) {
    float best = 1e9f;
    size_t count = std::strlen(text);
    // Rounding down, not towards zero, gives points left of the text a negative index: x = -1
    // yields -1, so only glyph 0 is tried.
    int index = static_cast<int>(std::floor(x / 6));
    // Only the glyph under the point and its neighbours can be nearest.
    for (int i = std::max(index - 1, 0); i <= index + 1 && i < static_cast<int>(count); ++i) {
        best = std::min(best, glyphDistance(text[i], x - 6.0f * i, y));
    }
    return best;
}

float textWidth(const char* text) {
    size_t count = std::strlen(text);
    // The last glyph has no gap after it: three characters take 6 * 3 - 2 = 16 units.
    return count ? 6.0f * count - 2 : 0;
}
