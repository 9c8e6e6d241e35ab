/*
 * Compares each look with the stored last one; a new wreck outranks a health drop seen with it.
 */
#include "input/tank_jolt.h"

Jolt TankJolts::look(float health, bool wrecked) {
    Jolt jolt = Jolt::None;
    if (seen && wrecked && !lastWrecked)
        jolt = Jolt::Wreck;
    else if (seen && health < lastHealth)
        jolt = Jolt::Hit;
    seen = true;
    lastHealth = health;
    lastWrecked = wrecked;
    return jolt;
}
