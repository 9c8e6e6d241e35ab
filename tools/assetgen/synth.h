// Small building blocks for synthesised sound effects.
#pragma once

#include "noise.h"
#include "wav_file.h"

#include <vector>

using Samples = std::vector<float>;

const float TAU = 6.28318531f;

// Number of samples in the given number of seconds.
int sampleCount(float seconds);
// Time of sample i in seconds.
float timeOf(int i);

// A two-pole filter (the usual audio biquad), run sample by sample.
class Filter {
  public:
    static Filter lowPass(float cutoff, float q = 0.7071f);
    static Filter highPass(float cutoff, float q = 0.7071f);
    static Filter bandPass(float centre, float q);
    float run(float x);
    // Retunes a low-pass filter while it runs (for sweeps).
    void setLowPass(float cutoff, float q = 0.7071f);

  private:
    enum Kind { LOW_PASS, HIGH_PASS, BAND_PASS };
    void design(Kind kind, float frequency, float q);

    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// exp(-t / time): an exponential decay.
float decay(float t, float time);
// Rises from 0 to 1 over the attack time and stays there.
float attack(float t, float time);

// Scales the samples so that their largest magnitude is the given peak, and fades the last
// few milliseconds to silence so the end makes no click.
void finish(Samples& samples, float peak);
