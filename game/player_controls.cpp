/*
 * Moves both tanks according to the key table and the right mouse button. For each player in turn,
 * the controls fire, drive and steer through a table row that ties a tank to its keys and its rule
 * values. Firing and driving work with the time since the previous call, while the turret moves by
 * StepTime. The rule values are reached through pointers to the match's globals, so saving and
 * restoring the match state covers them.
 */
#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "platform/win32.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "scene/key_table.h"
#include "tank/tank.h"

namespace {

constexpr float DRIVE_ACCELERATION = 20;
constexpr float STANDSTILL_PULL = 10;
constexpr float TOP_SPEED = 10;
constexpr float TOP_REVERSE_SPEED = -6;
constexpr float TURRET_RATE = 40;
constexpr double FIRE_RATE = 1.6666666666666667; // one shot per 0.6 s

// One player's keys and the values the controls keep for that player's tank.
struct Player {
    Tank* tank;
    int* fireButton; // the right mouse button; null when fire is a key
    int fireKey;
    int forwardKey;
    int backwardKey;
    int turnLeftKey;
    int turnRightKey;
    int turretLeftKey;
    int turretRightKey;
    int centreKey;
    int* alive;
    // Counts up towards the next shot: 0.6 pays for one.
    float* cooldown;
    int* fireHeld;
    // The direction last driven: 1 forward, -1 backward, 0 once the tank stands.
    int* driveState;
    bool explodesOverlappingShots; // tank 1 only
};

Player players[] = {
    {&tank1, &rightButtonDown, 0, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_NUMPAD7, VK_NUMPAD9,
     VK_NUMPAD0, &alive1, &cooldown1, &fireHeld1, &driveState1, true},
    {&tank2, nullptr, VK_CONTROL, 'W', 'S', 'A', 'D', 'Q', 'E', VK_TAB, &alive2, &cooldown2,
     &fireHeld2, &driveState2, false},
};

bool keyDown(int key) {
    return KeyTable[key] == 1;
}

void fire(Player& player, float dt) {
    bool held = player.fireButton ? *player.fireButton != 0 : keyDown(player.fireKey);
    float& cooldown = *player.cooldown;
    if (held && *player.alive == 1) {
        // A rested gun holds 0.6, so the first step of a press already fires: with dt 0.025 the
        // sum is 0.625, one shot goes out and 0.025 stays.
        cooldown += dt;
        *player.fireHeld = 1;
        // A long step can owe several shots: 1.3 fires two and leaves 0.1.
        while (cooldown * FIRE_RATE >= 1) {
            cooldown -= 0.6;
            fireShell(player.tank);
            if (player.explodesOverlappingShots && tank1.overlaps(&tank2))
                tank1.playfield->spawnExplosion(0, 0, 0);
        }
    } else if (*player.fireHeld == 1) {
        *player.fireHeld = 0;
    } else if (cooldown < 0.6) {
        // Refilling stops at one shot's worth, so a long rest does not save up a burst. A dead
        // player's held fire key ends up here too.
        cooldown += dt;
        if (cooldown > 0.6)
            cooldown = 0.6;
    }
}

void drive(Player& player, float dt) {
    Tank& tank = *player.tank;
    int& state = *player.driveState;
    float accel = 0;
    // The pull works against the motion, so a tank rolling forward gains 10 from the forward key,
    // and one rolling backward gains 30.
    if (tank.speed < 0)
        accel = STANDSTILL_PULL;
    if (tank.speed > 0)
        accel = -STANDSTILL_PULL;
    if (keyDown(player.forwardKey)) {
        accel += DRIVE_ACCELERATION;
        // The state is still the old one here, and it picks the sound: brake on a reversal, start
        // from standstill. It must be overwritten only afterwards.
        if (state == -1)
            gameWorld.playSound(SOUND_BRAKE);
        if (state == 0)
            gameWorld.playSound(SOUND_START);
        state = 1;
    }
    if (keyDown(player.backwardKey)) {
        accel -= DRIVE_ACCELERATION;
        if (state == 1)
            gameWorld.playSound(SOUND_BRAKE);
        if (state == 0)
            gameWorld.playSound(SOUND_START);
        state = -1;
    }
    tank.speed = tank.speed + accel * dt;
    if (tank.speed > TOP_SPEED)
        tank.speed = TOP_SPEED;
    else if (tank.speed < TOP_REVERSE_SPEED)
        tank.speed = TOP_REVERSE_SPEED;
    // Once stopped, the tank is not given a speed again until a drive key sets the state.
    if (state != 0) {
        if (tank.speed > -0.005f && tank.speed < 0.01f) {
            tank.stop();
            state = 0;
        } else {
            tank.setSpeed(tank.speed);
        }
    }
}

void steer(Player& player) {
    Tank& tank = *player.tank;
    bool left = keyDown(player.turnLeftKey);
    bool right = keyDown(player.turnRightKey);
    // A turn in progress is left to run; a new one starts only from another state.
    if (tank.tankState != TANK_TURNING) {
        if (left)
            tank.turn(-1);
        else if (right)
            tank.turn(1);
    }
    if (keyDown(player.turretRightKey))
        tank.rotateTurret(StepTime * -TURRET_RATE);
    if (keyDown(player.centreKey))
        tank.centreTurret(StepTime * TURRET_RATE);
    if (keyDown(player.turretLeftKey))
        tank.rotateTurret(StepTime * TURRET_RATE);
    // Neither key down, or both at once, ends the turn.
    if (left == right)
        tank.endTurn();
}

} // namespace

void playerControls(float time) {
    // controlsTime is part of the saved match state, so a step played again after a restore gets
    // the same dt.
    float dt = time - controlsTime;
    controlsTime = time;
    for (Player& player : players) {
        fire(player, dt);
        drive(player, dt);
        steer(player);
    }
}
