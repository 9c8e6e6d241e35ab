// Deterministic randomness: a seeded generator and hash-based value noise, so that every run
// draws the same pictures and sounds.
#pragma once

#include <cstdint>

class Random {
  public:
    explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
    uint32_t next();
    // Uniform in [0, 1).
    float unit();
    // Uniform in [low, high).
    float range(float low, float high) { return low + (high - low) * unit(); }

  private:
    uint32_t state_;
};

// Uniform in [0, 1), fixed for each lattice point and seed.
float latticeValue(int x, int y, int z, uint32_t seed);

// Smooth value noise in [0, 1] on a unit lattice.
float noise3(float x, float y, float z, uint32_t seed);
// Value noise that repeats every periodX lattice cells along x and periodY along y.
float periodicNoise2(float x, float y, int periodX, int periodY, uint32_t seed);
// Sums of octaves (each twice the frequency, half the weight), normalised to [0, 1].
float fractal3(float x, float y, float z, int octaves, uint32_t seed);
float periodicFractal2(float x, float y, int periodX, int periodY, int octaves, uint32_t seed);
