/*
 * Copies a match into a flat snapshot on the x and z plane: both tanks, then the crates and shells
 * found in the lists of the playfield that self is on. The bot then decides from plain values
 * without touching scene objects.
 */
#include "bot/bot_view.h"

#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "tank/tank.h"

namespace {

constexpr float DEGREES = PI / 180;

Vec2 floorOf(const D3DVECTOR& v) {
    return {v.x, v.z};
}

CrateSight sightOf(const Crate& crate) {
    CrateSight sight;
    sight.centre = floorOf(crate.worldPosition);
    // Rows one and three of the world matrix are the crate's own axes; unit takes out any scale.
    // The half size comes from maxX alone, so the box is treated as square.
    sight.axisX = unit({crate.world._11, crate.world._13});
    sight.axisZ = unit({crate.world._31, crate.world._33});
    sight.half = crate.box.maxX;
    return sight;
}

TankSight sightOf(const Tank& tank) {
    TankSight sight;
    sight.position = floorOf(tank.worldPosition);
    sight.heading = angleOf({tank.world._11, tank.world._13});
    // turretYaw is in degrees relative to the hull, so it is converted and added to the heading.
    sight.barrel = wrapAngle(sight.heading + tank.turretYaw * DEGREES);
    bool moving = tank.tankState == TANK_DRIVING || tank.tankState == TANK_TURNING;
    // In other states the tank counts as still, whatever speed holds.
    sight.velocity = direction(sight.heading) * (moving ? tank.speed : 0);
    sight.wrecked = tank.tankState == TANK_WRECKED;
    sight.health = tank.healthBar ? tank.healthBar->value : 0;
    return sight;
}

} // namespace

BotView observe(const Tank& self, const Tank& target, float time) {
    BotView view;
    view.time = time;
    view.self = sightOf(self);
    view.target = sightOf(target);
    const Playfield* playfield = self.playfield;
    // Without a playfield the view holds just the two tanks.
    if (!playfield)
        return view;
    for (ObjectListNode* node = playfield->solids.head; node; node = node->next) {
        // The cast gives null for solids that are not crates, and these are skipped. Crates beyond
        // the array's size are dropped in list order.
        auto* crate = dynamic_cast<const Crate*>(static_cast<const SceneObject*>(node->object));
        if (crate && view.crateCount < MAX_SIGHTED_CRATES)
            view.crates[view.crateCount++] = sightOf(*crate);
    }
    for (ObjectListNode* node = playfield->projectiles.head; node; node = node->next) {
        auto* shell = static_cast<const SceneObject*>(node->object);
        if (shell->kindCode != KIND_SHELL || (shell->flags & FLAG_REMOVE))
            continue;
        if (view.shellCount < MAX_SIGHTED_SHELLS)
            // The world matrix: the shell's worldPosition is moved on by its smoke trail.
            view.shells[view.shellCount++] = {{shell->world._41, shell->world._43},
                                              floorOf(shell->velocity)};
    }
    return view;
}
