/*
 * Fires one shot: an explosion at the muzzle, a Shell in the playfield's projectiles and the shot
 * sound. Position and velocity come from the barrel's world matrix, which must be up to date, and
 * gameWorld.camera must already have its playfield.
 */
#include <new>

#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "platform/d3dx.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "scene/shell.h"
#include "tank/tank.h"

namespace {

constexpr D3DXVECTOR3 MUZZLE = {6.5f, 0, 0};          // in the barrel's frame
constexpr D3DXVECTOR3 SHELL_VELOCITY = {50.0f, 0, 0}; // units per second, barrel frame
constexpr float SMOKE_SPACING = 0.01f;
constexpr int TAG_SHELL = 1;

} // namespace

void fireShell(Tank* tank) {
    const D3DMATRIX& barrel = tank->barrel.world;
    D3DXVECTOR3 muzzle;
    D3DXVECTOR3 velocity;
    D3DXVec3TransformCoord(&muzzle, &MUZZLE, &barrel);
    // Transforms as a direction, so the barrel's position does not leak into the velocity.
    D3DXVec3TransformNormal(&velocity, &SHELL_VELOCITY, &barrel);

    Playfield* playfield = gameWorld.camera->playfield;
    playfield->spawnExplosion(muzzle.x, muzzle.y, muzzle.z);

    Shell* shell = new (std::nothrow) Shell;
    if (!shell)
        return;
    shell->position = muzzle;
    shell->velocity = velocity;
    shell->rebuildLocal();
    shell->rebuildWorld();
    shell->smokeSpacing = SMOKE_SPACING;
    shell->playfield = playfield;
    // A result other than 0 means the list did not take the shell, so it is deleted here.
    if (playfield->projectiles.add(static_cast<SceneObject*>(shell), TAG_SHELL) != 0)
        delete shell;
    gameWorld.playSound(SOUND_SHOT);
}
