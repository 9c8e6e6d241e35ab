/*
 * Flies a shell one step at a time and lays smoke along its flight. update moves local by the
 * velocity, rebuilds world and lets the playfield sweep the path; a false result ends the shell
 * with an explosion. Flight time is saved up in smokeClock and paid out as puffs.
 */
#include "scene/shell.h"

#include <new>

#include "game/game_world.h"
#include "game/match_rules.h"
#include "platform/crt_rand.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"

namespace {
constexpr uint32_t TRAIL_COLOUR = 0xFFFF7F00u; // opaque orange
constexpr float TRAIL_SIZE = 0.6f;
constexpr float TRAIL_STEP_TIME = 0.005f;
constexpr float DRIFT_FACTOR = 2.0f / 32767;

float randomDrift() {
    // A draw of 0 gives -1 and one of 32767 gives 1.
    return crt::rand() * DRIFT_FACTOR - 1;
}

// Time from the start of this frame's path to its end, taken on the first moving axis.
float flightTimeToEnd(const SceneObject& shell) {
    const D3DVECTOR& v = shell.velocity;
    // A zero component cannot be divided by, so the next axis is tried; a move of 3 at speed 60
    // gives 0.05.
    if (v.x != 0)
        return (shell.world._41 - shell.previousWorld._41) / v.x;
    if (v.y != 0)
        return (shell.world._42 - shell.previousWorld._42) / v.y;
    if (v.z != 0)
        return (shell.world._43 - shell.previousWorld._43) / v.z;
    return 0;
}
} // namespace

Shell::Shell() {
    flags = FLAG_UPDATED;
    kindCode = KIND_SHELL;
}

void Shell::update(float) {
    const float dt = StepTime;
    local._41 += dt * velocity.x;
    local._42 += dt * velocity.y;
    local._43 += dt * velocity.z;
    // Also keeps the old world in previousWorld, which flightTimeToEnd measures from.
    rebuildWorld();

    if (playfield->sweepMove(this)) {
        smokeClock += dt;
    } else {
        smokeClock += flightTimeToEnd(*this);
        flags = FLAG_REMOVE;
        playfield->spawnExplosion(world._41, world._42, world._43);
    }

    // worldPosition still holds the point this frame's move reached; the puffs are laid
    // one spacing of flight apart beyond it.
    GameWorld* gameWorld = playfield->gameWorld;
    // With 0.05 saved and a spacing of 0.02, two puffs are laid and 0.01 carries over.
    while (smokeClock > smokeSpacing) {
        worldPosition.x += smokeSpacing * velocity.x;
        worldPosition.y += smokeSpacing * velocity.y;
        worldPosition.z += smokeSpacing * velocity.z;
        auto* puff = new (std::nothrow) SmokePuff;
        if (puff == nullptr)
            break;
        puff->position = worldPosition;
        puff->behaviour = PUFF_STANDARD;
        puff->texture = gameWorld != nullptr ? gameWorld->textures[0] : nullptr;
        puff->colour = TRAIL_COLOUR;
        puff->size = TRAIL_SIZE;
        puff->stepTime = TRAIL_STEP_TIME;
        puff->drift.z = randomDrift();
        puff->drift.y = randomDrift();
        puff->drift.x = randomDrift();
        // A nonzero result means the list did not take the puff, so it is still owned here.
        if (playfield->particles.add(puff, 2) != 0)
            delete puff;
        smokeClock -= smokeSpacing;
    }
}

Shell::~Shell() = default;
