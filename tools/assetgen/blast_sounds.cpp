/*
 * Synthesises the explosion and the cannon shot sample by sample, mixing filtered noise with a
 * sine whose pitch falls. Within a sample the filters share one noise value, and the random
 * generator starts from a fixed seed. The finish step comes last, once the whole mix is in the
 * buffer.
 */
#include "sounds.h"

#include "synth.h"

#include <cmath>

Samples tankExplosion() {
    // A crack, a roar whose brightness dies away, a falling rumble, a smaller second blast and
    // the crackle of burning debris.
    Random random(301);
    Filter roar = Filter::lowPass(3000), crack = Filter::highPass(1500);
    Filter crackle = Filter::bandPass(2600, 1.5f), rumbleFilter = Filter::lowPass(120);
    Samples out(sampleCount(1.5f));
    float phase = 0, pop = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(static_cast<int>(i));
        float noise = random.range(-1, 1);
        roar.setLowPass(280 + 2700 * decay(t, 0.25f));
        float s = roar.run(noise) * attack(t, 0.008f) * decay(t, 0.42f) * 1.6f;
        float low = rumbleFilter.run(noise);
        // The second blast has its own clock, starting 0.2 seconds in. Its low-pass filter above
        // runs from the first sample all the same, so it already has a history when the blast
        // begins.
        float late = t - 0.2f;
        if (late > 0) {
            s += 3.6f * low * attack(late, 0.01f) * decay(late, 0.2f);
        }
        s += crack.run(noise) * decay(t, 0.012f) * 1.2f;
        // The phase counts cycles and is summed step by step because the pitch changes: as the
        // decay goes from 1 to 0, it falls from 58 to 32 Hz.
        phase += (32 + 26 * decay(t, 0.3f)) / SAMPLE_RATE;
        s += 0.8f * std::sin(TAU * phase) * attack(t, 0.01f) * decay(t, 0.55f);
        if (random.unit() < 0.002f * decay(t, 0.6f)) {
            pop = random.range(0.4f, 1.0f) * decay(t, 0.7f);
        }
        // A pop loses 1.5 percent per sample, so it halves in about 46 samples.
        pop *= 0.985f;
        s += crackle.run(noise * pop) * 2.0f;
        out[i] = s;
    }
    finish(out, 0.89f);
    return out;
}

Samples cannonShot() {
    // A sharp blast over a low boom, with the report echoing back twice.
    Random random(302);
    Filter blast = Filter::lowPass(3500), body = Filter::lowPass(700);
    Samples dry(sampleCount(0.9f));
    float phase = 0;
    for (size_t i = 0; i < dry.size(); ++i) {
        float t = timeOf(static_cast<int>(i));
        float noise = random.range(-1, 1);
        phase += (45 + 75 * decay(t, 0.05f)) / SAMPLE_RATE;
        float s = std::sin(TAU * phase) * decay(t, 0.22f);
        s += 1.5f * blast.run(noise) * decay(t, 0.04f);
        s += 0.9f * body.run(noise) * attack(t, 0.004f) * decay(t, 0.3f);
        dry[i] = s;
    }
    // The echoes read the dry copy, not the buffer they are added to, or the first echo would be
    // echoed again.
    Samples out = dry;
    const int first = sampleCount(0.13f), second = sampleCount(0.29f);
    for (size_t i = 0; i < out.size(); ++i) {
        // Before the delay has passed, the unsigned index i - first would wrap round to a huge
        // value.
        if (static_cast<int>(i) >= first) {
            out[i] += 0.3f * dry[i - first];
        }
        if (static_cast<int>(i) >= second) {
            out[i] += 0.15f * dry[i - second];
        }
    }
    finish(out, 0.89f);
    return out;
}
