#include "bot/aim.h"

#include <algorithm>

#include "input/step_input.h"

Vec2 leadPoint(Vec2 gun, Vec2 position, Vec2 velocity) {
    float flight = 0;
    Vec2 meet = position;
    // A few rounds of "where is it when the shell gets there" settle to well under a unit.
    for (int round = 0; round < 3; ++round) {
        flight = std::max(0.0f, length(meet - gun) - MUZZLE_REACH) / SHELL_SPEED;
        meet = position + velocity * flight;
    }
    return meet;
}

Vec2 muzzleOf(Vec2 gun, float angle) {
    return gun + direction(angle) * MUZZLE_REACH;
}

uint8_t turretActions(float barrel, float wanted, int hullTurn, float dt) {
    float error = wrapAngle(wanted - barrel) - static_cast<float>(hullTurn) * HULL_TURN_RATE * dt;
    float halfStep = 0.5f * TURRET_RATE * dt;
    if (error > halfStep)
        return ACTION_TURRET_LEFT;
    if (error < -halfStep)
        return ACTION_TURRET_RIGHT;
    return 0;
}
