#include "sounds.h"

#include "synth.h"

#include <cmath>

namespace {

// A struck body rings in a few modes, each a decaying sine.
struct Mode {
    float frequency, amplitude, decayTime;
};

float ring(const Mode* modes, int count, float t) {
    if (t < 0) {
        return 0;
    }
    float sum = 0;
    for (int k = 0; k < count; ++k) {
        sum += modes[k].amplitude * std::sin(TAU * modes[k].frequency * t) *
               decay(t, modes[k].decayTime);
    }
    return sum;
}

} // namespace

Samples crateKnock() {
    // Hollow wood: low, fast-dying modes; the crate knocks twice as it bumps and settles.
    const Mode wood[] = {
        {182, 1.0f, 0.07f}, {397, 0.6f, 0.045f}, {722, 0.4f, 0.03f}, {1243, 0.25f, 0.018f}};
    Random random(201);
    Filter knock = Filter::bandPass(950, 1.2f), scrape = Filter::bandPass(1800, 0.8f);
    Samples out(sampleCount(0.32f));
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(static_cast<int>(i));
        float noise = random.range(-1, 1);
        float s = ring(wood, 4, t) + 0.35f * ring(wood, 4, t - 0.085f);
        s += 2.5f * knock.run(noise) * decay(t, 0.006f);
        s += 0.25f * scrape.run(noise) * attack(t, 0.03f) * decay(t, 0.08f);
        out[i] = s;
    }
    finish(out, 0.7f);
    return out;
}

Samples armourClang() {
    // Thick steel: inharmonic partials, each beating against a slightly detuned twin.
    const Mode steel[] = {{415, 1.0f, 0.3f},     {1131, 0.7f, 0.22f}, {1738, 0.55f, 0.18f},
                          {2383, 0.4f, 0.14f},   {3310, 0.3f, 0.09f}, {4520, 0.2f, 0.06f},
                          {417.7f, 0.5f, 0.28f}, {1134, 0.35f, 0.2f}};
    Random random(202);
    Filter spark = Filter::highPass(2000);
    Samples out(sampleCount(0.9f));
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(static_cast<int>(i));
        float s = ring(steel, 8, t) * attack(t, 0.001f);
        s += 1.2f * spark.run(random.range(-1, 1)) * decay(t, 0.004f);
        s += 0.9f * std::sin(TAU * 95 * t) * decay(t, 0.04f);
        out[i] = s;
    }
    finish(out, 0.8f);
    return out;
}
