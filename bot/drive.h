// Driving: the hull keys that move the tank along a wanted direction, and the bending of that
// direction around crates, the other tank and the walls.
#pragma once

#include <cstdint>

#include "bot/bot_view.h"

// Where the tank's centre may go: the arena less a margin for the hull.
constexpr float ROAM_HALF_X = 44;
constexpr float ROAM_HALF_Z = 24;

struct DriveKeys {
    uint8_t actions = 0;
    int turn = 0; // +1 left, -1 right, 0
    bool moving = false;
};

// want: direction and urgency (length 0 to 1); below a small length the tank coasts.
// reverse: the gear it drives in now, kept unless the other is clearly better.
DriveKeys driveAlong(const TankSight& self, Vec2 want, bool reverse);
// Bends want around what lies in its way; crate `passable` (or -1) is let through (a push).
Vec2 avoidObstacles(const BotView& view, Vec2 want, int passable);
// A point kept where the tank's centre may go.
Vec2 insideRoam(Vec2 point);
