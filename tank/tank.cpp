// A player's tank: drives by incremental steps of its local matrix, undoing every step the
// Playfield rejects; swings its turret under the same check; takes shell damage through its
// health gauge and becomes a wreck when the gauge would drop below zero.
#include "tank/tank.h"

#include <array>
#include <cmath>

#include "game/game_world.h"
#include "game/match_rules.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "scene/shell.h"

namespace {
constexpr float TRACK_TURN_RATE = 6;
constexpr float BARREL_TIP_REACH = 6.2f;
// How far the hull reaches; the box follows the barrel tip only beyond it.
constexpr float HULL_REACH_X = 4;
constexpr float HULL_REACH_Z = 3;
constexpr int TEXTURE_TANK2 = 10;
constexpr int TEXTURE_WRECK1 = 13;
constexpr int TEXTURE_WRECK2 = 14;

// Where the wreck's explosions burst, relative to the tank's position, in order.
constexpr D3DVECTOR WRECK_BURSTS[] = {{0, 3, 0}, {2, 2, 0}, {-2, 2, 0}, {0, 2, -2}, {0, 2, 2}};

// The parts in update and draw order: the turret before the barrel, so that the barrel rebuilds
// from the turret's new world.
std::array<SceneObject*, 5> partsInOrder(Tank& tank) {
    return {&tank.turret, &tank.barrel, &tank.hull, &tank.leftTrack, &tank.rightTrack};
}

// After the tank's own world changed: every part rebuilds its world from its parent's.
void rebuildParts(Tank& tank, float time) {
    for (SceneObject* part : partsInOrder(tank)) {
        part->worldDirty = 1;
        part->update(time);
    }
}

// Turns the turret to the tank's turretYaw and asks whether barrel and turret may stand there.
// The tank itself is kept out of the queries, so that its own parts are not met; the caller
// clears its underTest afterwards.
bool swingTurret(Tank& tank) {
    tank.turret.setAngles(0, 0, tank.turretYaw);
    tank.turret.localDirty = 1;
    tank.barrel.localDirty = 1;
    tank.turret.rebuildLocal();
    tank.turret.rebuildWorld();
    tank.barrel.rebuildWorld();
    tank.followBarrelTip();
    tank.underTest = 1;
    return tank.playfield->tryMove(&tank.barrel) && tank.playfield->tryMove(&tank.turret);
}

// Takes a blocked swing back to yaw. The turret's local is rebuilt from the restored angle at
// its next update, since its localDirty stays set.
void restoreTurret(Tank& tank, float yaw) {
    tank.turretYaw = yaw;
    tank.turret.setAngles(0, 0, yaw);
    tank.followBarrelTip();
    tank.turret.world = tank.turret.previousWorld;
    tank.barrel.world = tank.barrel.previousWorld;
}
} // namespace

Tank::Tank() {
    tankState = TANK_STOPPED;
    turretYaw = 0;
    turret.parent = this;
    turret.setPose(0, 1.8f, 0, 0, 0, 0);
    barrel.parent = &turret;
    barrel.setPose(0, 0.75f, 0, 0, 0, 0);
    hull.parent = this;
    hull.setPose(0, 1.8f, 0, 0, 0, 0);
    leftTrack.parent = this;
    leftTrack.setPose(0, 0.8f, 2, 0, 0, 0);
    rightTrack.parent = this;
    rightTrack.setPose(0, 0.8f, -2, 0, 0, 0);
    wholeBox = 0;
    box = {-HULL_REACH_X, BARREL_TIP_REACH, 0, 3.5f, -HULL_REACH_Z, HULL_REACH_Z};
}

// The parts are members, destroyed in reverse declaration order: right track, left track, hull,
// barrel, turret.
Tank::~Tank() = default;

int32_t Tank::partCount() {
    return 5;
}

SceneObject* Tank::part(int32_t index) {
    switch (index) {
    case 0:
        return &turret;
    case 1:
        return &barrel;
    case 2:
        return &leftTrack;
    case 3:
        return &rightTrack;
    case 4:
        return &hull;
    default:
        return nullptr;
    }
}

void Tank::update(float time) {
    switch (tankState) {
    case TANK_DRIVING:
        translateLocal(speed * StepTime, 0, 0);
        break;
    case TANK_TURNING:
        translateLocal(speed * StepTime, 0, 0);
        rotateLocal(turnRate * StepTime, 0);
        break;
    default:
        for (SceneObject* part : partsInOrder(*this)) {
            part->update(time);
        }
        return;
    }
    rebuildWorld();
    rebuildParts(*this, time);
    if (playfield->tryMove(this)) {
        return;
    }
    // Blocked: back to the pose before this step (the tank has no parent, so local is world).
    world = previousWorld;
    local = previousWorld;
    rebuildWorld();
    rebuildParts(*this, time);
    stop();
}

void Tank::render(IDirect3DDevice7* device) {
    // The parts have no texture of their own: all five draw with the tank's.
    device->SetTexture(0, texture);
    for (SceneObject* part : partsInOrder(*this)) {
        part->render(device);
    }
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
}

void Tank::setSpeed(float v) {
    if (tankState == TANK_WRECKED) {
        return;
    }
    tankState = TANK_DRIVING;
    speed = v;
    leftTrack.setRate(v);
    rightTrack.setRate(v);
}

void Tank::turn(int32_t dir) {
    if (tankState == TANK_WRECKED) {
        return;
    }
    tankState = TANK_TURNING;
    turnRate = dir;
    leftTrack.setRate(TRACK_TURN_RATE * static_cast<float>(dir));
    rightTrack.setRate(-TRACK_TURN_RATE * static_cast<float>(dir));
}

void Tank::endTurn() {
    if (tankState == TANK_WRECKED) {
        return;
    }
    tankState = speed == 0 ? TANK_STOPPED : TANK_DRIVING;
    leftTrack.setRate(speed);
    rightTrack.setRate(speed);
}

void Tank::stop() {
    if (tankState == TANK_WRECKED) {
        return;
    }
    tankState = TANK_STOPPED;
    speed = 0;
    leftTrack.setRate(0);
    rightTrack.setRate(0);
}

// Keeps the coarse box around the barrel tip: a face follows the tip while the tip lies beyond
// the hull's reach on that side, and keeps its last value when the tip comes back.
void Tank::followBarrelTip() {
    double theta = turretYaw * 0.0055555557 * 3.141592654;
    float tipX = BARREL_TIP_REACH * static_cast<float>(std::cos(theta));
    float tipZ = BARREL_TIP_REACH * static_cast<float>(std::sin(theta));
    if (tipX < -HULL_REACH_X) {
        box.minX = tipX;
    } else if (tipX > HULL_REACH_X) {
        box.maxX = tipX;
    }
    if (tipZ < -HULL_REACH_Z) {
        box.minZ = tipZ;
    } else if (tipZ > HULL_REACH_Z) {
        box.maxZ = tipZ;
    }
}

void Tank::rotateTurret(float degrees) {
    if (tankState == TANK_WRECKED) {
        return;
    }
    turretYaw += degrees;
    if (!swingTurret(*this)) {
        restoreTurret(*this, turretYaw - degrees);
    }
    underTest = 0;
}

void Tank::centreTurret(float step) {
    if (tankState == TANK_WRECKED) {
        return;
    }
    float saved = turretYaw;
    if (turretYaw > 0) {
        turretYaw -= step;
        if (turretYaw < 0) {
            turretYaw = 0;
        }
    }
    if (turretYaw < 0) {
        turretYaw += step;
        if (turretYaw > 0) {
            turretYaw = 0;
        }
    }
    if (!swingTurret(*this)) {
        restoreTurret(*this, saved);
    }
    underTest = 0;
}

void Tank::onCollision(SceneObject* other, float, float, float) {
    GameWorld* gameWorld = playfield->gameWorld;
    gameWorld->playSound(SOUND_HIT);
    if (tankState == TANK_WRECKED || other->kindCode != KIND_SHELL) {
        return;
    }
    float remaining = healthBar->value - static_cast<Shell*>(other)->damage;
    if (remaining < 0) {
        for (const D3DVECTOR& burst : WRECK_BURSTS) {
            playfield->spawnExplosion(world._41 + burst.x, world._42 + burst.y,
                                      world._43 + burst.z);
        }
        stop();
        tankState = TANK_WRECKED;
        bool isTank2 = texture == gameWorld->textures[TEXTURE_TANK2];
        texture = gameWorld->textures[isTank2 ? TEXTURE_WRECK2 : TEXTURE_WRECK1];
        gameWorld->playSound(SOUND_EXPLOSION);
        remaining = 0;
    }
    healthBar->setValue(remaining);
}
