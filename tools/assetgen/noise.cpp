/*
 * Produces repeatable pseudo-random numbers in two ways. Random advances its own state, so its
 * results depend on the order of calls; the lattice functions hash their arguments and keep no
 * state, so points can be evaluated in any order. The noise functions blend the hashed values
 * around a point, and the fractal ones sum several octaves of that.
 */
#include "noise.h"

#include <cmath>

// A xorshift step. Zero would map to itself for ever, which is why the constructor replaces a seed
// of 0.
uint32_t Random::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

float Random::unit() {
    // The 24 bits kept fit a float exactly, so the largest result is just below 1; converting all
    // 32 could round up to 1.
    return static_cast<float>(next() >> 8) / 16777216.0f;
}

namespace {

uint32_t mixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a visible crease.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The % operator keeps the sign of v, hence the second step: wrap(-1, 17) is 16. The period must
// be positive.
int wrap(int v, int period) {
    return ((v % period) + period) % period;
}

} // namespace

float latticeValue(int x, int y, int z, uint32_t seed) {
    uint32_t h = mixBits(seed ^ 0x9e3779b9U);
    // Hashing between the coordinates makes their order count, so (1, 2) and (2, 1) are unrelated.
    h = mixBits(h ^ static_cast<uint32_t>(x));
    h = mixBits(h ^ static_cast<uint32_t>(y));
    h = mixBits(h ^ static_cast<uint32_t>(z));
    return static_cast<float>(h >> 8) / 16777216.0f;
}

float noise3(float x, float y, float z, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    float tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
    auto v = [&](int dx, int dy, int dz) { return latticeValue(ix + dx, iy + dy, iz + dz, seed); };
    float x00 = lerp(v(0, 0, 0), v(1, 0, 0), tx), x10 = lerp(v(0, 1, 0), v(1, 1, 0), tx);
    float x01 = lerp(v(0, 0, 1), v(1, 0, 1), tx), x11 = lerp(v(0, 1, 1), v(1, 1, 1), tx);
    return lerp(lerp(x00, x10, ty), lerp(x01, x11, ty), tz);
}

float periodicNoise2(float x, float y, int periodX, int periodY, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = fade(x - fx), ty = fade(y - fy);
    auto v = [&](int dx, int dy) {
        return latticeValue(wrap(ix + dx, periodX), wrap(iy + dy, periodY), 0, seed);
    };
    return lerp(lerp(v(0, 0), v(1, 0), tx), lerp(v(0, 1), v(1, 1), tx), ty);
}

float fractal3(float x, float y, float z, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // A new seed for each octave keeps the layers from repeating the same lattice values.
        sum += weight * noise3(x, y, z, seed + i);
        total += weight;
        x *= 2, y *= 2, z *= 2;
        weight *= 0.5f;
    }
    return sum / total;
}

float periodicFractal2(float x, float y, int periodX, int periodY, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * periodicNoise2(x, y, periodX, periodY, seed + i);
        total += weight;
        // The periods double along with the coordinates, so each octave repeats over the same
        // stretch: 17 cells, then 34 at twice the frequency.
        x *= 2, y *= 2, periodX *= 2, periodY *= 2;
        weight *= 0.5f;
    }
    // Needs at least one octave, or this is 0 / 0. Three octaves give a total of 1.75.
    return sum / total;
}
