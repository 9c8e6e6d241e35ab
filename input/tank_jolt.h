// What a tank went through in the last step, told from its health and its wreck: hit (its
// health dropped) or wrecked. Health that rises (a new round) is no jolt.
#pragma once

enum class Jolt { None, Hit, Wreck };

class TankJolts {
  public:
    // The first look only learns the tank's state.
    Jolt look(float health, bool wrecked);

  private:
    bool seen = false;
    float lastHealth = 0;
    bool lastWrecked = false;
};
