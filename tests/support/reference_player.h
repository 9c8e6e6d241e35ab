// A scripted player with a typical player's habits, the yardstick the computer's levels are
// measured against: it sees the other tank a quarter second late, aims where it sees it
// without leading it, fires once the barrel is within 4° of it, now and then looks away for a
// moment or drifts off its aim, and plays one of four plain tactics. Never offered as a level.
#pragma once

#include <cstdint>

#include "bot/bot_random.h"
#include "bot/bot_view.h"
#include "input/player_source.h"

class Tank;

enum class Tactic {
    Stand,  // stays where it is and turns its turret
    Charge, // drives at the other tank and stops close to it
    Strafe, // drives back and forth across the line of fire
    Hide,   // goes behind the crate nearest to it, steps out to fire and back in
};

constexpr Tactic TACTICS[] = {Tactic::Stand, Tactic::Charge, Tactic::Strafe, Tactic::Hide};

const char* tacticName(Tactic tactic);

class ReferencePlayer : public PlayerSource {
  public:
    ReferencePlayer(const Tank& self, const Tank& target, Tactic tactic, uint64_t seed);

    uint8_t chooseActions(int player) override;
    uint8_t decide(const BotView& view);

  private:
    struct Sighting {
        float time;
        Vec2 position;
    };
    static constexpr int HISTORY = 32;

    Vec2 seenTarget(float now) const;
    Vec2 wanted(const BotView& view, Vec2 target, float dt);
    bool chooseCover(const BotView& view, Vec2 target);

    const Tank* selfTank;
    const Tank* targetTank;
    Tactic tactic;
    BotRandom random;

    Sighting history[HISTORY] = {};
    int historyCount = 0;
    int historyHead = 0;
    float lastTime = 0;
    bool started = false;

    float aimError = 0;
    float aimTimer = 0;
    float lapseTimer = 0;
    float nextLapse = 0;
    uint8_t heldKeys = 0;

    float strafeSign = 1;
    float strafeTimer = 0;
    bool reverse = false;

    int coverCrate = -1;
    Vec2 coverSpot;
    Vec2 peekSpot;
    bool peeking = false;
    float peekTimer = 0;

    Vec2 lastPosition;
    float stuckTime = 0;
    float backOutTimer = 0;
};
