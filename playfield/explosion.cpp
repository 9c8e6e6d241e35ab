/*
 * Fills the particle list with a burst of ten red and yellow puffs at one point, each with a
 * random size and drift; updatePuffs then moves, fades and removes them.
 */
#include <cmath>
#include <new>

#include "game/game_world.h"
#include "platform/crt_rand.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"

namespace {
constexpr int BURST_PARTICLES = 10;
constexpr uint32_t BURST_RED = 0xFFFF0000u;
constexpr uint32_t BURST_YELLOW = 0xFFFFCC00u;
constexpr float BURST_STEP_TIME = 0.01f;
// For a draw from 0 to 32767 the factors give 0 to 2 for spread, 0 to 5 for rise and a full turn
// for the heading.
constexpr float SPREAD_FACTOR = 2.0f / 32767;
constexpr float RISE_FACTOR = 5.0f / 32767;
constexpr float HEADING_FACTOR = 2.0f * 3.14159265358979f / 32767;
} // namespace

void Playfield::spawnExplosion(float x, float y, float z) {
    for (int i = 0; i < BURST_PARTICLES; ++i) {
        auto* puff = new (std::nothrow) SmokePuff;
        if (puff == nullptr)
            return;
        puff->behaviour = PUFF_STANDARD;
        puff->position = {x, y, z};
        puff->texture = gameWorld != nullptr ? gameWorld->textures[0] : nullptr;
        puff->colour = (i % 2 != 0) ? BURST_RED : BURST_YELLOW;
        puff->stepTime = BURST_STEP_TIME;

        // Separate named draws fix the order in which the random sequence is used; calls inside
        // one expression might be evaluated in another order.
        const int r1 = crt::rand();
        const int r2 = crt::rand();
        const int r3 = crt::rand();
        const int r4 = crt::rand();
        const int r5 = crt::rand();
        puff->size = 1 + r1 * SPREAD_FACTOR;
        const float heading = r2 * HEADING_FACTOR;
        puff->drift.z = static_cast<float>(r3 * SPREAD_FACTOR * std::cos(double{heading}));
        puff->drift.y = 2 + r4 * RISE_FACTOR;
        puff->drift.x = static_cast<float>(r5 * SPREAD_FACTOR * std::sin(double{heading}));

        // A nonzero result means the list did not take the puff, so it is still owned here.
        if (particles.add(puff, 2) != 0)
            delete puff;
    }
}
