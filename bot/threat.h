// Shells coming at the tank: whether one will pass close enough to hit, when, and which way is
// out of its path.
#pragma once

#include "bot/bot_view.h"

struct ShellThreat {
    bool coming = false;
    float arrival = 0; // seconds to its closest approach
    Vec2 away;         // unit: out of its path
};

// A shell that passes within reach of me in the next horizon seconds.
ShellThreat threatOf(const ShellSight& shell, Vec2 me, float horizon);
