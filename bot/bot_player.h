// The computer opponent: a player's source of actions that looks at the match as a player
// sees it and answers with the keys a player would hold in that step.
#pragma once

#include <cstdint>

#include "bot/bot_level.h"
#include "bot/bot_random.h"
#include "bot/bot_view.h"
#include "input/player_source.h"

class Tank;

class BotPlayer : public PlayerSource {
  public:
    // Plays self against target; its choices draw from a generator seeded with seed.
    BotPlayer(const Tank& self, const Tank& target, BotLevel level, uint64_t seed);
    // The same at a skill of its own (a point of the level scale).
    BotPlayer(const Tank& self, const Tank& target, const BotSkill& skill, uint64_t seed);

    // Looks at the match (the game clock of the last update) and decides.
    uint8_t chooseActions(int player) override;
    // One step's decision from a view; the view's times must not go back.
    uint8_t decide(const BotView& view);

  private:
    enum class Plan { Engage, Flank, Push, Cover };

    struct Sighting {
        float time;
        Vec2 position;
        Vec2 velocity;
    };
    struct SeenShell {
        Vec2 position;
        Vec2 velocity;
        float firstSeen;
        bool judged;
    };

    static constexpr int HISTORY = 48;
    static constexpr int MAX_SHELLS = MAX_SIGHTED_SHELLS;

    void remember(const BotView& view);
    Sighting perceivedTarget(float now) const;
    void trackShells(const BotView& view);
    void plan(const BotView& view, Vec2 target);
    bool planPush(const BotView& view, Vec2 target, int crate);
    bool planFlank(const BotView& view, Vec2 target);
    bool planCover(const BotView& view, Vec2 target);
    Vec2 wanted(const BotView& view, Vec2 target);
    uint8_t unstickKeys(const BotView& view, float dt, uint8_t drive);

    const Tank* selfTank;
    const Tank* targetTank;
    BotSkill skill;
    BotRandom random;

    float lastTime = 0;
    bool started = false;

    Sighting history[HISTORY] = {};
    int historyCount = 0;
    int historyHead = 0;

    SeenShell shells[MAX_SHELLS] = {};
    int shellCount = 0;

    float planTimer = 0;
    float aimOffset = 0;
    Plan planned = Plan::Engage;
    Vec2 goal;
    int pushCrate = -1;
    Vec2 pushDirection;
    bool pushing = false;
    float pushTimer = -10;
    float coverTimer = 0;
    float coverCooldown = 0;
    float strafeSign = 1;
    float strafeTimer = 0;
    bool reverse = false;
    Vec2 smoothedWant;

    float dodgeTimer = 0;
    uint8_t dodgeGear = 0;

    Vec2 lastPosition;
    float lastHeading = 0;
    bool commandedMove = false;
    float blockedTime = 0;
    float unstickTimer = 0;
    uint8_t unstickKeysHeld = 0;
    float idleTurnTime = 0;
    bool halfTurnPhase = false;
    float turnWaited = 0;
};
