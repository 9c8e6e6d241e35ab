// The computer opponent's own random numbers (splitmix64), apart from the match's generator so
// that its choices never change the match's own draws.
#pragma once

#include <cstdint>

class BotRandom {
  public:
    explicit BotRandom(uint64_t seed) : state(seed) {}

    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    float between(float low, float high) { return low + (high - low) * uniform(); }
    // Roughly normal, mean 0 and deviation 1 (the sum of four uniforms, scaled).
    float normal() {
        float sum = uniform() + uniform() + uniform() + uniform();
        return (sum - 2) * 1.7320508f;
    }

  private:
    uint64_t state;
};
