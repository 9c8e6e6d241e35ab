#include "bot/threat.h"

namespace {
// A shell hits the turret, a box of 4 around the centre, or the barrel: a little more than half
// a hull's length from the centre is where one still can.
constexpr float HIT_REACH = 4.5f;
} // namespace

ShellThreat threatOf(const ShellSight& shell, Vec2 me, float horizon) {
    ShellThreat threat;
    float speed2 = dot(shell.velocity, shell.velocity);
    if (speed2 < 1)
        return threat;
    Vec2 offset = shell.position - me;
    float arrival = -dot(offset, shell.velocity) / speed2;
    if (arrival <= 0 || arrival > horizon)
        return threat;
    Vec2 closest = offset + shell.velocity * arrival; // from me to the shell's path
    float miss = length(closest);
    if (miss > HIT_REACH)
        return threat;
    threat.coming = true;
    threat.arrival = arrival;
    Vec2 across = unit(leftOf(shell.velocity));
    threat.away = miss > 0.05f ? closest * (-1 / miss) : across;
    return threat;
}
