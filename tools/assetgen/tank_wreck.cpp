/*
 * Turns a painted tank atlas into its burnt-out copy, pixel by pixel. Two noise fields drawn from
 * the seed decide where rust, ash and soot go, over a charred base that keeps a trace of the
 * paint. The source atlas stays unchanged.
 */
#include "tank_atlas.h"

#include "noise.h"

namespace {

const Rgba SOOT = {0.07f, 0.065f, 0.06f, 1};
const Rgba RUST = {0.40f, 0.22f, 0.12f, 1};
const Rgba ASH = {0.52f, 0.50f, 0.47f, 1};

float grey(Rgba c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// Takes in two rows above the band as well, from y = 222.
bool onTread(int x, int y) {
    return x >= TREAD_LEFT && x < TREAD_RIGHT && y >= TREAD_TOP - 2 && y < TREAD_BOTTOM;
}

} // namespace

Image wreckTankAtlas(const Image& atlas, uint32_t seed) {
    Image wreck = atlas;
    for (int y = 0; y < atlas.height(); ++y) {
        for (int x = 0; x < atlas.width(); ++x) {
            // On the tread band the burn follows the links, so the band still repeats exactly.
            float fx = onTread(x, y) ? static_cast<float>((x - TREAD_LEFT) % TREAD_LINK_PIXELS)
                                     : static_cast<float>(x);
            float burn, spots;
            if (onTread(x, y)) {
                // A link's 8 pixels divided by 4 span 2 noise units, the period passed here;
                // changing one without the other breaks the repeat.
                burn = periodicFractal2(fx / 4, y / 4.0f, 2, 64, 2, seed);
                spots = periodicNoise2(fx / 4, y / 4.0f, 2, 64, seed + 1);
            } else {
                burn = fractal3(x / 14.0f, y / 14.0f, 0, 4, seed);
                spots = fractal3(x / 9.0f, y / 9.0f, 0, 3, seed + 1);
            }
            Rgba c = atlas.at(x, y);
            // The paint's structure survives as light and shade in the soot.
            float shade = grey(c);
            // Black paint gets a factor of 0.5, white 1.4.
            Rgba charred = scaled(mix(SOOT, c, 0.22f), 0.5f + 0.9f * shade);
            charred =
                mix(charred, scaled(RUST, 0.5f + shade), smoothstep(0.62f, 0.76f, burn) * 0.5f);
            charred = mix(charred, ASH, smoothstep(0.66f, 0.8f, spots) * 0.35f);
            charred = mix(charred, SOOT, smoothstep(0.45f, 0.25f, burn) * 0.5f);
            wreck.at(x, y) = charred;
        }
    }
    return wreck;
}
