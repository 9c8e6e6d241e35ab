#include "sounds.h"

#include "image.h"
#include "synth.h"

#include <cmath>

namespace {

// One firing stroke of a diesel: a narrow pulse once per turn.
float stroke(float phase) {
    float s = std::sin(TAU * phase);
    return s > 0 ? std::pow(s, 6.0f) : 0;
}

} // namespace

Samples enginePullAway() {
    // The engine revs up from idle while the tracks start to clatter faster and faster.
    Random random(401);
    Filter exhaust = Filter::lowPass(1100), clank = Filter::bandPass(3200, 2.0f);
    Filter tone = Filter::lowPass(2400);
    const float length = 1.3f;
    Samples out(sampleCount(length));
    float phase = 0, clatterPhase = 0, click = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(static_cast<int>(i));
        float noise = random.range(-1, 1);
        phase += (26 + 30 * smoothstep(0.0f, 1.0f, t)) / SAMPLE_RATE;
        float pulse = stroke(phase);
        float s = pulse + 0.35f * std::sin(TAU * phase * 0.5f) + 0.2f * std::sin(TAU * phase * 2);
        s += 0.7f * exhaust.run(noise) * (0.3f + pulse);
        clatterPhase += (4 + 10 * t) / SAMPLE_RATE;
        if (clatterPhase >= 1) {
            clatterPhase -= 1;
            click = 1;
        }
        click *= 0.993f;
        s += 0.5f * clank.run(noise) * click * attack(t, 0.2f);
        float release = t > length - 0.2f ? decay(t - (length - 0.2f), 0.08f) : 1;
        out[i] = tone.run(s) * attack(t, 0.12f) * release;
    }
    finish(out, 0.6f);
    return out;
}

Samples trackBrake() {
    // A clunk, the squeal of the brakes on the drive wheels and the tracks grinding to a halt.
    Random random(402);
    Filter grind = Filter::bandPass(520, 0.8f), clunk = Filter::lowPass(220);
    Samples out(sampleCount(0.75f));
    float phase = 0, engine = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = timeOf(static_cast<int>(i));
        float noise = random.range(-1, 1);
        phase += (1900 + 40 * std::sin(TAU * 7 * t) - 150 * t) / SAMPLE_RATE;
        float squeal = (std::sin(TAU * phase) + 0.3f * std::sin(TAU * 2 * phase)) *
                       attack(t, 0.06f) * decay(t, 0.3f) * (0.7f + 0.3f * std::sin(TAU * 13 * t));
        float s = 0.45f * squeal;
        s += 1.4f * grind.run(noise) * attack(t, 0.02f) * decay(t, 0.25f);
        s += 2.0f * clunk.run(noise) * decay(t, 0.03f) +
             0.6f * std::sin(TAU * 70 * t) * decay(t, 0.06f);
        engine += (45 - 17 * smoothstep(0.0f, 0.6f, t)) / SAMPLE_RATE;
        s += 0.35f * stroke(engine) * decay(t, 0.4f);
        out[i] = s;
    }
    finish(out, 0.55f);
    return out;
}
