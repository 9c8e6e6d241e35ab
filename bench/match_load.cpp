/*
 * Keeps the match at a chosen number of live particles and shells. topUp counts what the
 * playfield's lists hold and adds what is lacking, while settle empties the lists when the load
 * changes and then alternates topUp with match steps of 25 ms. Positions are drawn from one shared
 * sequence that is not restarted, so they depend on the order of all earlier additions. The
 * playfield is reached through the camera of gameWorld, which must be set up first.
 */
#include "bench/match_load.h"

#include <new>

#include "app/app_state.h"
#include "app/display_device.h"
#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "platform/win32.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/camera.h"
#include "scene/shell.h"

namespace {

// Steps for the longest-lived particle (61 sub-steps of 0.01 s at 25 ms a step) and more.
constexpr int SETTLE_STEPS = 40;
constexpr float SHELL_SPEED = 50;
constexpr float SHELL_HEIGHT = 2;
// Lanes along the long sides of the arena, away from the tanks and crates.
constexpr float SHELL_LANES[] = {-28, -25, -22, 22, 25, 28};

// Counts of -1 equal no load of zero or more, so the first settle does its work even for an empty
// load.
MatchLoad current{-1, -1, false};

// A fixed sequence of numbers in [0, 1), independent of the game's own generator.
class Sequence {
  public:
    float next() {
        // Unsigned arithmetic wraps at 32 bits. Dropping the low 8 bits leaves 24, which a float
        // holds exactly, so the result stays below 1.
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) / float(1u << 24);
    }

  private:
    unsigned state_ = 12345;
};

Sequence places;

Playfield* playfield() {
    return gameWorld.camera->playfield;
}

int countEntries(const ObjectList& list) {
    int count = 0;
    for (ObjectListNode* node = list.head; node; node = node->next)
        ++count;
    return count;
}

void addShell() {
    Shell* shell = new (std::nothrow) Shell;
    if (!shell)
        return;
    // Picks one of the six lanes: 0.5 gives lane 3, at 22.
    int lane = int(places.next() * 6) % 6;
    float direction = places.next() < 0.5f ? -1 : 1;
    shell->position = {places.next() * 90 - 45, SHELL_HEIGHT, SHELL_LANES[lane]};
    shell->velocity = {direction * SHELL_SPEED, 0, 0};
    shell->rebuildLocal();
    shell->rebuildWorld();
    shell->smokeSpacing = 0.01f;
    shell->playfield = playfield();
    playfield()->projectiles.add(static_cast<SceneObject*>(shell), 1);
}

// A puff as a shell leaves it behind: orange, 0.6 across, 5 ms sub-steps, a random drift.
void addTrailPuff() {
    auto* puff = new (std::nothrow) SmokePuff;
    if (!puff)
        return;
    puff->position = {places.next() * 80 - 40, 1 + places.next() * 2, places.next() * 50 - 25};
    puff->behaviour = PUFF_STANDARD;
    puff->texture = gameWorld.textures[0];
    puff->colour = 0xFFFF7F00u;
    puff->size = 0.6f;
    puff->stepTime = 0.005f;
    puff->drift = {places.next() * 2 - 1, places.next() * 2 - 1, places.next() * 2 - 1};
    // A puff the list did not take is still owned here.
    if (playfield()->particles.add(puff, 2) != 0)
        delete puff;
}

} // namespace

void holdFireControls(bool on) {
    KeyTable[VK_CONTROL] = on ? 1 : 0;
    rightButtonDown = on ? 1 : 0;
}

int liveParticles() {
    return countEntries(playfield()->particles);
}

int liveShells() {
    return countEntries(playfield()->projectiles);
}

void topUp(const MatchLoad& load) {
    // Counts attempts from the live number, so the loop ends even when an allocation fails.
    for (int shells = liveShells(); shells < load.shells; ++shells)
        addShell();
    int particles = liveParticles();
    if (load.kind == PuffKind::Trail) {
        for (; particles < load.particles; ++particles)
            addTrailPuff();
        return;
    }
    // A burst counts as ten, so the target can be passed by up to nine: 1995 live with 2000 wanted
    // becomes 2005.
    for (; particles < load.particles; particles += 10)
        playfield()->spawnExplosion(places.next() * 80 - 40, 1 + places.next() * 2,
                                    places.next() * 50 - 25);
}

void settle(const MatchLoad& load) {
    if (load == current)
        return;
    playfield()->particles.clear();
    playfield()->projectiles.clear();
    holdFireControls(load.fireHeld);
    current = load;
    for (int step = 0; step < SETTLE_STEPS; ++step) {
        topUp(load);
        // The clock runs in milliseconds and the update takes seconds.
        GameClock += 25;
        updateMatch(displayDevice(), GameClock * 0.001f);
    }
}
