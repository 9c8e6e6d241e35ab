#include "bot/drive.h"

#include <algorithm>

#include "input/step_input.h"

namespace {

constexpr float COAST_BELOW = 0.15f;
constexpr float ALIGNED = 0.06f;     // radians: close enough, no more turning
constexpr float DRIVE_WITHIN = 0.9f; // radians: off by more, it turns before driving
constexpr float GEAR_HYSTERESIS = 0.5f;
constexpr float LOOK_AHEAD = 12;
constexpr float CRATE_CLEARANCE = 7.5f;
constexpr float TANK_CLEARANCE = 10;
constexpr float WALL_BAND = 7;

// Steers around one round obstacle at centre with the given clearance.
Vec2 passObstacle(Vec2 me, Vec2 want, Vec2 centre, float clearance) {
    Vec2 heading = unit(want);
    Vec2 toward = centre - me;
    float distance = length(toward);
    Vec2 bent = want;
    if (distance < clearance) {
        // Touching: straight away from it, as much as it is close.
        bent = bent - unit(toward) * (1.2f * (clearance - distance) / clearance);
    }
    float along = dot(toward, heading);
    if (along <= 0 || along > LOOK_AHEAD)
        return bent;
    float side = cross(heading, toward); // > 0: the obstacle lies to the left of the path
    if (std::abs(side) >= clearance)
        return bent;
    float weight = (clearance - std::abs(side)) / clearance * (1 - along / LOOK_AHEAD);
    Vec2 aside = leftOf(heading) * (side > 0 ? -1.0f : 1.0f);
    return bent + aside * (1.6f * weight * length(want));
}

// Takes away the part of want that presses into a nearby wall and adds a nudge off it.
float wallComponent(float position, float component, float half) {
    float room = half + WALL_BAND - std::abs(position);
    if (room > WALL_BAND)
        return component;
    bool outward = component * position > 0;
    float nudge = -std::copysign(0.4f * (WALL_BAND - room) / WALL_BAND, position);
    if (outward)
        component *= std::max(0.0f, room / WALL_BAND - 0.3f);
    return component + nudge;
}

} // namespace

Vec2 insideRoam(Vec2 point) {
    return {std::clamp(point.x, -ROAM_HALF_X, ROAM_HALF_X),
            std::clamp(point.z, -ROAM_HALF_Z, ROAM_HALF_Z)};
}

Vec2 avoidObstacles(const BotView& view, Vec2 want, int passable) {
    if (length(want) < COAST_BELOW)
        return want;
    const Vec2 me = view.self.position;
    Vec2 bent = want;
    for (int i = 0; i < view.crateCount; ++i)
        if (i != passable)
            bent = passObstacle(me, bent, view.crates[i].centre, CRATE_CLEARANCE);
    bent = passObstacle(me, bent, view.target.position, TANK_CLEARANCE);
    bent.x = wallComponent(me.x, bent.x, ROAM_HALF_X);
    bent.z = wallComponent(me.z, bent.z, ROAM_HALF_Z);
    float n = length(bent);
    return n > 1 ? bent * (1 / n) : bent;
}

DriveKeys driveAlong(const TankSight& self, Vec2 want, bool reverse) {
    DriveKeys keys;
    if (length(want) < COAST_BELOW)
        return keys;
    float forwardError = wrapAngle(angleOf(want) - self.heading);
    float reverseError = wrapAngle(forwardError + PI);
    bool useReverse = reverse ? std::abs(reverseError) < std::abs(forwardError) + GEAR_HYSTERESIS
                              : std::abs(reverseError) + GEAR_HYSTERESIS < std::abs(forwardError);
    float error = useReverse ? reverseError : forwardError;
    if (error > ALIGNED) {
        keys.actions |= ACTION_TURN_LEFT;
        keys.turn = 1;
    } else if (error < -ALIGNED) {
        keys.actions |= ACTION_TURN_RIGHT;
        keys.turn = -1;
    }
    if (std::abs(error) < DRIVE_WITHIN) {
        keys.actions |= useReverse ? ACTION_BACKWARD : ACTION_FORWARD;
        keys.moving = true;
    }
    return keys;
}
