// Rings of vertices around the x axis, and the index patterns that close them into tubes and
// cones.
#include <cmath>

#include "tank/tank_parts.h"

namespace {
constexpr double FULL_TURN = 6.283185308;

// Takes the pointer by reference, so successive calls write one triangle after another.
void writeTriangle(uint16_t*& out, int i0, int i1, int i2) {
    *out++ = static_cast<uint16_t>(i0);
    *out++ = static_cast<uint16_t>(i1);
    *out++ = static_cast<uint16_t>(i2);
}
} // namespace

void makeRing(MeshVertex* out, float x, float cy, float cz, float radius, int count, float tu,
              float tvTop, float tvBottom) {
    if (count < 2) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        double theta = i * (FULL_TURN / count);
        float c = static_cast<float>(std::cos(theta));
        float s = static_cast<float>(std::sin(theta));
        // Runs from 1 at the top (+y) to 0 at the bottom: with six sides, vertex 1 has c = 0.5 and
        // t = 0.75.
        float t = (c + 1) / 2;
        out[i] = makeVertex({x, cy + radius * c, cz + radius * s}, {0, c, s}, tu,
                            tvTop * t + tvBottom * (1 - t));
    }
}

// Writes 6 * count indices, two triangles for each gap between neighbouring vertices. The last gap
// stands outside the loop because it joins vertex count - 1 back to vertex 0.
void stitchRings(uint16_t* out, int a, int b, int count) {
    if (count < 2) {
        return;
    }
    for (int i = 0; i < count - 1; ++i) {
        writeTriangle(out, a + i, a + i + 1, b + i);
        writeTriangle(out, a + i + 1, b + i + 1, b + i);
    }
    writeTriangle(out, a + count - 1, a, b + count - 1);
    writeTriangle(out, a, b, b + count - 1);
}

// Writes 3 * count indices; ring 7 with apex 0 and six sides runs from 7, 8, 0 to 12, 7, 0.
void fanToPoint(uint16_t* out, int a, int apex, int count) {
    if (count < 2) {
        return;
    }
    for (int i = 0; i < count - 1; ++i) {
        writeTriangle(out, a + i, a + i + 1, apex);
    }
    writeTriangle(out, a + count - 1, a, apex);
}
