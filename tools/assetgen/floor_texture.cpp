#include "pictures.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace {

const int SIZE = 256;
// One repeat of the floor covers about 16.7 by 10 units of the arena, so the noise lattice has
// 17 by 10 cells per repeat to keep its features round on the ground.
const int CELLS_X = 17, CELLS_Y = 10;
const Rgba CONCRETE = rgb(150, 145, 132);
const Rgba SAND = rgb(180, 160, 118);
const Rgba OIL = rgb(62, 60, 56);
const Rgba SEAM = rgb(70, 64, 54);

// Periodic noise over the repeat, with features of about size units.
float ground(float x, float y, float size, int octaves, uint32_t seed) {
    int px = std::max(1, static_cast<int>(std::lround(CELLS_X / size)));
    int py = std::max(1, static_cast<int>(std::lround(CELLS_Y / size)));
    return periodicFractal2(x / SIZE * px, y / SIZE * py, px, py, octaves, seed);
}

Rgba floorAt(int x, int y) {
    float fx = x + 0.5f, fy = y + 0.5f;
    // Slabs of 64 by 128 pixels (about 4.2 by 5 units), every other column shifted by half.
    int column = x / 64;
    int shifted = (y + (column % 2) * 64) % SIZE;
    int row = shifted / 128;
    float lx = x % 64 + 0.5f, ly = shifted % 128 + 0.5f;
    float seamX = std::min(lx, 64 - lx) * CELLS_X / SIZE,
          seamY = std::min(ly, 128 - ly) * CELLS_Y / SIZE;
    float seam = std::min(seamX, seamY);

    float tone = 0.92f + 0.12f * latticeValue(column, row, 0, 3);
    float grain = ground(fx, fy, 0.35f, 3, 5);
    Rgba c = scaled(CONCRETE, tone * (0.86f + 0.24f * grain));
    float speckle = latticeValue(x, y, 0, 6);
    if (speckle > 0.93f) {
        c = scaled(c, 0.85f);
    } else if (speckle < 0.04f) {
        c = scaled(c, 1.1f);
    }
    // Oil stains, cracks, drifted sand.
    float stain = ground(fx, fy, 3.0f, 3, 7);
    c = mix(c, OIL, smoothstep(0.62f, 0.75f, stain) * 0.55f);
    float crack = std::fabs(ground(fx, fy, 2.0f, 2, 9) - 0.5f);
    float crackMask = ground(fx, fy, 4.0f, 1, 10);
    if (crack < 0.012f && crackMask > 0.5f) {
        c = scaled(c, 0.55f);
    }
    float drift = ground(fx, fy, 2.5f, 3, 11) + 0.25f * (1 - std::min(seam / 0.6f, 1.0f));
    c = mix(c, scaled(SAND, 0.9f + 0.2f * grain), smoothstep(0.55f, 0.8f, drift) * 0.8f);
    if (seam < 0.09f) {
        c = mix(SEAM, SAND, 0.35f * grain);
    } else if (seam < 0.16f) {
        c = scaled(c, 0.88f);
    }
    return c;
}

} // namespace

Image paintFloor() {
    Image image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            image.at(x, y) = floorAt(x, y);
        }
    }
    return image;
}
