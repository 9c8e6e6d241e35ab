// What a player sees of the match, read from the match objects and never written back: the
// two tanks, the crates, the shells in flight and the health gauges.
#pragma once

#include "bot/plane.h"

class Tank;

struct TankSight {
    Vec2 position;
    float heading = 0; // the hull's
    float barrel = 0;  // where the barrel points
    Vec2 velocity;
    bool wrecked = false;
    float health = 0;
};

struct CrateSight {
    Vec2 centre;
    Vec2 axisX; // the box's own axes on the floor
    Vec2 axisZ;
    float half = 0; // half the edge
};

struct ShellSight {
    Vec2 position;
    Vec2 velocity; // units per second
};

constexpr int MAX_SIGHTED_CRATES = 8;
constexpr int MAX_SIGHTED_SHELLS = 24;

struct BotView {
    float time = 0; // game seconds
    TankSight self;
    TankSight target;
    CrateSight crates[MAX_SIGHTED_CRATES];
    int crateCount = 0;
    ShellSight shells[MAX_SIGHTED_SHELLS];
    int shellCount = 0;
};

// The crates and shells come from the playfield the tank is in.
BotView observe(const Tank& self, const Tank& target, float time);
