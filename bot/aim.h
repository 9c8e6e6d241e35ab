// Aiming: where a shell fired now meets a moving target, and the turret keys that swing the
// barrel there.
#pragma once

#include <cstdint>

#include "bot/plane.h"

// What the tank rules give: the shell's speed, how far ahead of the turret it leaves the barrel,
// the turret's and the hull's turning rates.
constexpr float SHELL_SPEED = 50;
constexpr float MUZZLE_REACH = 6.5f;
constexpr float TURRET_RATE = 40 * PI / 180;
constexpr float HULL_TURN_RATE = 1;

// Where to aim from a turret at gun to meet a target now at position moving with velocity.
Vec2 leadPoint(Vec2 gun, Vec2 position, Vec2 velocity);
// The point where a shell leaves a barrel at gun pointing at angle.
Vec2 muzzleOf(Vec2 gun, float angle);
// The turret keys that turn the barrel from angle barrel toward wanted within one step of dt,
// given the hull's own turn this step (+1 left, -1 right, 0).
uint8_t turretActions(float barrel, float wanted, int hullTurn, float dt);
