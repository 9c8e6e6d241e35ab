/*
 * Converts between seconds and sample counts, filters a signal sample by sample, and shapes and
 * normalises the result. A Filter gets its coefficients from design through a factory; run then
 * carries the last two inputs and outputs between calls, so each signal needs its own Filter, fed
 * in order.
 */
#include "synth.h"

#include "wav_file.h"

#include <algorithm>
#include <cmath>

int sampleCount(float seconds) {
    return static_cast<int>(std::lround(seconds * SAMPLE_RATE));
}

float timeOf(int i) {
    return static_cast<float>(i) / SAMPLE_RATE;
}

void Filter::design(Kind kind, float frequency, float q) {
    // Keeps the frequency below half the sample rate, where sin(w), and with it alpha, would fall
    // to zero.
    float w = TAU * std::min(frequency, SAMPLE_RATE * 0.45f) / SAMPLE_RATE;
    float cosw = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    switch (kind) {
    case LOW_PASS:
        b0 = (1 - cosw) / 2, b1 = 1 - cosw, b2 = (1 - cosw) / 2;
        break;
    case HIGH_PASS:
        b0 = (1 + cosw) / 2, b1 = -(1 + cosw), b2 = (1 + cosw) / 2;
        break;
    case BAND_PASS:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    // Dividing by a0 here spares run that division on each sample.
    b0 /= a0, b1 /= a0, b2 /= a0;
    a1 = -2 * cosw / a0, a2 = (1 - alpha) / a0;
}

Filter Filter::lowPass(float cutoff, float q) {
    Filter f;
    f.design(LOW_PASS, cutoff, q);
    return f;
}

Filter Filter::highPass(float cutoff, float q) {
    Filter f;
    f.design(HIGH_PASS, cutoff, q);
    return f;
}

Filter Filter::bandPass(float centre, float q) {
    Filter f;
    f.design(BAND_PASS, centre, q);
    return f;
}

void Filter::setLowPass(float cutoff, float q) {
    // Only the coefficients change; the stored samples stay, so the sound carries on through a
    // sweep.
    design(LOW_PASS, cutoff, q);
}

float Filter::run(float x) {
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older values must move first, or x2 and y2 would receive the new sample.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
}

float decay(float t, float time) {
    return std::exp(-t / time);
}

float attack(float t, float time) {
    return t >= time ? 1.0f : t / time;
}

void finish(Samples& samples, float peak) {
    float largest = 0;
    for (float s : samples) {
        largest = std::max(largest, std::fabs(s));
    }
    // Silence is left as it is, as scaling it would divide by zero.
    if (largest > 0) {
        for (float& s : samples) {
            s *= peak / largest;
        }
    }
    int fade = std::min(static_cast<int>(samples.size()), sampleCount(0.01f));
    for (int i = 0; i < fade; ++i) {
        // Counts back from the end: the last sample is multiplied by 0, earlier ones by more.
        samples[samples.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
}
