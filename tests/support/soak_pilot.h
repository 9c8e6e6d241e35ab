// Plays both players of a long match through the play harness, from a seeded generator: each
// player drives, turns and swings the turret in manoeuvres of random length, with the fire
// control held all the while (turrets that come round to the other tank swing away from it, so
// that both tanks last). From the duel frame on, both stop, aim at each other and fire single
// shots, the weaker tank alone until the two are equally hurt, until both are wrecks; the rest
// of the match then plays on with the keys still pressed at random.
#pragma once

#include <cstdint>
#include <random>

#include "platform/win32_types.h"

class Tank;

namespace soak {

class Pilot {
  public:
    Pilot(uint32_t seed, int duelFrom);
    ~Pilot();
    Pilot(const Pilot&) = delete;
    Pilot& operator=(const Pilot&) = delete;

    // Called after present n: sets the controls the frame step of present n + 1 sees.
    void steer(int present);
    // Lets go of every control (before the program is ended).
    void letGo();

    // The present after which both tanks were wrecks, or 0.
    int bothWreckedAt() const { return bothWrecked; }
    // Health of tank 1 and tank 2 when the duel began: what the free play cost them.
    float healthAtDuel(int tank) const { return duelHealth[tank - 1]; }

    struct Player;

  private:
    enum class Phase { Play, Settle, Volley, Wrecked };
    void play(int present);
    void duel(int present);

    std::mt19937 random;
    int duelFrom;
    Phase phase = Phase::Play;
    int phaseSince = 0;
    int bothWrecked = 0;
    float duelHealth[2] = {};
    Player* one;
    Player* two;
};

// The bearing of a tank's foe from its barrel, in degrees: positive when the foe lies on the
// side the turret's "left" control swings it to.
double aimError(Tank& shooter, Tank& foe);

} // namespace soak
