/*
 * Puts the program's one match into a known situation and follows the shells in it. clearArena()
 * resets tanks, crates and playfield lists through the globals, after which a test can move crates
 * with placeCrate() or add shells with launchShell(). ShellWatch remembers the shells seen at its
 * last call and pairs them with those now in the projectile list by extrapolating one step of 25
 * ms.
 */
#include "tests/support/bot_arena.h"

#include <cmath>
#include <new>

#include "app/app_state.h"
#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "scene/shell.h"
#include "tank/tank.h"
#include "tests/support/match_stage.h"

namespace {

constexpr float STEP_SECONDS = 0.025f;
constexpr float BARREL_HEIGHT = 2.55f;

Playfield& playfield() {
    return *gameWorld.camera->playfield;
}

void makeWhole(Tank& tank, GaugeBar& health) {
    tank.tankState = TANK_STOPPED;
    tank.turretYaw = 0;
    tank.rotateTurret(0);
    health.setValue(100);
}

float distanceToTank(const D3DVECTOR& p, const Tank& tank) {
    return std::hypot(tank.world._41 - p.x, tank.world._43 - p.z);
}

} // namespace

void clearArena() {
    // Comes first, before anything reaches through gameWorld.camera; the returned stage is not
    // needed here.
    matchStage();
    MatchStage::releaseAllKeys();
    playfield().projectiles.clear();
    playfield().particles.clear();
    makeWhole(tank1, gaugePanel.healthGauge1);
    makeWhole(tank2, gaugePanel.healthGauge2);
    alive1 = alive2 = 1;
    cooldown1 = cooldown2 = 0.6f;
    fireHeld1 = fireHeld2 = 0;
    driveState1 = driveState2 = 0;
    placeTank(tank1, 30, 20, 180);
    placeTank(tank2, -30, 20, 0);
    placeCrate(crate1, 46, -26, 0);
    placeCrate(crate2, -46, -26, 0);
    placeCrate(crate3, -46, 26, 0);
}

void placeCrate(Crate& crate, float x, float z, float heading) {
    crate.velocity = {0, 0, 0};
    crate.setPose(x, 1.9f, z, 0, 0, heading);
    crate.rebuildLocal();
    crate.rebuildWorld();
}

void launchShell(float x, float z, float vx, float vz) {
    Shell* shell = new (std::nothrow) Shell;
    if (!shell)
        return;
    shell->position = {x, BARREL_HEIGHT, z};
    shell->velocity = {vx, 0, vz};
    shell->rebuildLocal();
    shell->rebuildWorld();
    shell->smokeSpacing = 0.01f;
    shell->playfield = &playfield();
    // Cast to SceneObject because watch() takes the list's object pointers back as that type.
    playfield().projectiles.add(static_cast<SceneObject*>(shell), 1);
}

void ShellWatch::watch() {
    std::vector<Seen> now;
    std::vector<bool> kept(flying.size(), false);
    for (ObjectListNode* node = playfield().projectiles.head; node; node = node->next) {
        auto* shell = static_cast<SceneObject*>(node->object);
        // Not worldPosition: the smoke trail moves it on.
        Seen current = {
            {shell->world._41, shell->world._42, shell->world._43}, shell->velocity, -1};
        // An old shell at x = 10 flying at 40 a second is expected at x = 11; a shell found less
        // than 0.5 from there, height ignored, inherits its shooter.
        for (size_t i = 0; i < flying.size() && current.shooter < 0; ++i) {
            const Seen& before = flying[i];
            float missX = before.position.x + before.velocity.x * STEP_SECONDS - current.position.x;
            float missZ = before.position.z + before.velocity.z * STEP_SECONDS - current.position.z;
            if (std::hypot(missX, missZ) < 0.5f) {
                current.shooter = before.shooter;
                kept[i] = true;
            }
        }
        // No old shell fits, so this one is new; at equal distances it goes to tank 1.
        if (current.shooter < 0) {
            bool nearerTank1 =
                distanceToTank(current.position, tank1) <= distanceToTank(current.position, tank2);
            current.shooter = nearerTank1 ? 0 : 1;
            fired[current.shooter].push_back(current);
        }
        now.push_back(current);
    }
    // Old shells that found no match are gone from the list. flying is replaced only after this,
    // as both loops still read it.
    for (size_t i = 0; i < flying.size(); ++i)
        if (!kept[i])
            vanished.push_back(flying[i]);
    flying = std::move(now);
}
