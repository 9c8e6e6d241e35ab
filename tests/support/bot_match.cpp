/*
 * Plays whole matches or series of rounds without drawing and reports what each side did. The two
 * public functions prepare the stage once, then run the play inside withMatchPutBack(). Each step
 * asks both sides' sources for actions, feeds them to advanceMatch() with a clock 25 ms on, and
 * clears the recorded sounds. In a single match, ShellWatch and SideWatch then compare the new
 * state with the last one to count shots, hits and time spent pushing. Setup seeds drive the
 * scattering, the C random numbers and the sources.
 */
#include "tests/support/bot_match.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "bot/adaptive_level.h"
#include "bot/bot_player.h"
#include "game/game_world.h"
#include "game/match_scene.h"
#include "input/match_step.h"
#include "input/rounds.h"
#include "input/step_input.h"
#include "platform/crt_rand.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "tank/tank.h"
#include "tests/support/bot_arena.h"
#include "tests/support/match_put_back.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"

namespace {

constexpr float STEP_SECONDS = 0.025f;
constexpr float TWO_PI = 6.2831853f;

Tank& tankOf(int player) {
    return player == 0 ? tank1 : tank2;
}

// Radians from -pi to pi, read from the world matrix. Differences between two headings therefore
// go through std::remainder before use.
float headingOf(const Tank& tank) {
    return std::atan2(tank.world._13, tank.world._11);
}

// What one tank did, watched from outside, step by step.
struct SideWatch {
    D3DVECTOR position;
    float heading = 0;
    float health = 0;
    float press = 0;
    D3DVECTOR spinAnchor;
    float spinTurn = 0;

    void start(const Tank& tank) {
        position = spinAnchor = tank.worldPosition;
        heading = headingOf(tank);
        health = tank.healthBar->value;
    }

    void watch(const Tank& tank, uint8_t actions, SideFigures& figures) {
        float dx = tank.worldPosition.x - position.x;
        float dz = tank.worldPosition.z - position.z;
        // Neither moved nor turned since the last step. The remainder keeps a turn across the half
        // circle small: from 3.13 to -3.13 is a difference of -6.26, which becomes about 0.02.
        bool still = std::hypot(dx, dz) < 1e-4f &&
                     std::abs(std::remainder(headingOf(tank) - heading, TWO_PI)) < 1e-4f;
        constexpr uint8_t MOVING_KEYS =
            ACTION_FORWARD | ACTION_BACKWARD | ACTION_TURN_LEFT | ACTION_TURN_RIGHT;
        // A driving or turning key is down without effect. Any other step ends the stretch, so
        // press holds only the current one while pressedSeconds adds up them all.
        if ((actions & MOVING_KEYS) && still) {
            press += STEP_SECONDS;
            figures.pressedSeconds += STEP_SECONDS;
            figures.longestPress = std::max(figures.longestPress, press);
        } else {
            press = 0;
        }
        float turned = std::remainder(headingOf(tank) - heading, TWO_PI);
        float ax = tank.worldPosition.x - spinAnchor.x;
        float az = tank.worldPosition.z - spinAnchor.z;
        if (std::hypot(ax, az) > 1.5f) {
            spinAnchor = tank.worldPosition;
            spinTurn = 0;
        }
        spinTurn += turned;
        if (std::abs(spinTurn) >= TWO_PI)
            figures.spun = true;
        start(tank);
    }
};

// A distance of exactly room is enough, and with nothing taken yet any place will do.
bool roomFor(const std::vector<std::pair<float, float>>& taken, float x, float z, float room) {
    for (auto [tx, tz] : taken)
        if (std::hypot(tx - x, tz - z) < room)
            return false;
    return true;
}

// Tanks at least 20 apart, crates clear of the tanks and of each other, anywhere a tank's
// centre may stand.
void scatter(uint64_t seed) {
    BotRandom random(seed ^ 0x5CA77E7ull);
    std::vector<std::pair<float, float>> taken;
    // Draws places until one is at least room from all those taken, then records it so that later
    // ones keep clear of it. The loop can count on finding one: the field is 88 by 48, and neither
    // one circle of radius 20 nor four of radius 10 cover even a third of it.
    auto spot = [&](float room) {
        for (;;) {
            float x = random.between(-44, 44);
            float z = random.between(-24, 24);
            if (roomFor(taken, x, z, room)) {
                taken.emplace_back(x, z);
                return taken.back();
            }
        }
    };
    // Tanks go first because they need the wider room; crates then need only 10 from everything
    // already placed.
    for (Tank* tank : {&tank1, &tank2}) {
        auto [x, z] = spot(20);
        placeTank(*tank, x, z, random.between(0, 360));
    }
    for (Crate* crate : {&crate1, &crate2, &crate3}) {
        auto [x, z] = spot(10);
        placeCrate(*crate, x, z, random.between(0, 90));
    }
}

// Does a shell just fired meet a crate on its way, before it has flown as far as its target
// lies? The game's own path test.
bool crateBetween(const ShellWatch::Seen& shell, const Tank& target) {
    float reach =
        std::hypot(target.world._41 - shell.position.x, target.world._43 - shell.position.z);
    float speed = std::hypot(shell.velocity.x, shell.velocity.z);
    // A shell without ground speed has no path, and the division by speed below needs a value
    // above zero.
    if (speed <= 0)
        return false;
    for (Crate* crate : {&crate1, &crate2, &crate3}) {
        // The velocity is stretched to the target's distance: with reach 30 and velocity (0, -60),
        // speed is 60 and the delta is (0, -30). Each crate gets a fresh query, as the test
        // receives it by pointer.
        SegmentQuery query = {};
        query.start = shell.position;
        query.delta = {shell.velocity.x * reach / speed, 0, shell.velocity.z * reach / speed};
        if (crate->segmentHitsBox(&query))
            return true;
    }
    return false;
}

// The first choice present wins: an explicit skill, then level, scale and tactic. Null means the
// caller uses the held actions.
std::unique_ptr<PlayerSource> sourceFor(const MatchSetup& setup, int player,
                                        std::optional<BotSkill> skill = std::nullopt) {
    const Tank& self = tankOf(player);
    const Tank& target = tankOf(1 - player);
    // Doubling leaves the last bit for the player, so the two sides never share a seed: setup seed
    // 5 gives 10 and 11.
    uint64_t seed = setup.seed * 2 + uint64_t(player);
    if (skill)
        return std::make_unique<BotPlayer>(self, target, *skill, seed);
    if (setup.level[player])
        return std::make_unique<BotPlayer>(self, target, *setup.level[player], seed);
    if (setup.scale[player])
        return std::make_unique<BotPlayer>(self, target, botSkillAt(*setup.scale[player]), seed);
    if (setup.tactic[player])
        return std::make_unique<ReferencePlayer>(self, target, *setup.tactic[player], seed);
    return nullptr;
}

MatchFigures playHere(const MatchSetup& setup, ShellWatch& shells) {
    MatchFigures figures;
    // Scattering precedes the sources and side watches, so that their starting state is taken from
    // the final places.
    if (setup.scattered)
        scatter(setup.seed);
    figures.played = true;
    crt::srand(static_cast<unsigned>(setup.seed));
    std::unique_ptr<PlayerSource> bots[2];
    for (int player = 0; player < 2; ++player)
        bots[player] = sourceFor(setup, player);
    SideWatch sides[2];
    for (int player = 0; player < 2; ++player)
        sides[player].start(tankOf(player));
    // The default limit of 300 seconds makes 12000 steps.
    const int steps = static_cast<int>(setup.limitSeconds / STEP_SECONDS);
    for (int step = 1; step <= steps; ++step) {
        uint8_t actions[2] = {setup.heldActions[0], setup.heldActions[1]};
        // Both sides choose before the step is made, so neither can react to the other's move in
        // the same step.
        for (int player = 0; player < 2; ++player)
            if (bots[player])
                actions[player] = bots[player]->chooseActions(player);
        stepWithActions(actions[0], actions[1]);
        playedSounds().clear();
        // Sizes from before the watch mark where this step's new shots begin. They are tested at
        // once, while crates and target stand where they did when the shell was first seen.
        size_t fired[2] = {shells.fired[0].size(), shells.fired[1].size()};
        shells.watch();
        for (int player = 0; player < 2; ++player)
            for (size_t i = fired[player]; i < shells.fired[player].size(); ++i)
                figures.side[player].blockedShots +=
                    crateBetween(shells.fired[player][i], tankOf(1 - player));
        for (int player = 0; player < 2; ++player) {
            const Tank& tank = tankOf(player);
            // Must come before watch(), which overwrites the remembered health. A drop counts as
            // one hit, however large it is.
            if (tank.healthBar->value < sides[player].health)
                figures.side[1 - player].hits += 1;
            sides[player].watch(tank, actions[player], figures.side[player]);
        }
        figures.seconds = step * STEP_SECONDS;
        // Checked last, so the step that wrecks a tank is still counted in full. If both are
        // wrecked in one step, player 0's wreck is found first and player 1 wins.
        for (int player = 0; player < 2; ++player)
            if (tankOf(player).tankState == TANK_WRECKED) {
                figures.winner = 1 - player;
                return figures;
            }
    }
    return figures;
}

// Rounds of one match: each side's source made afresh for each round, an adaptive one at the
// level its adaptive scale has reached.
RoundsFigures playRoundsHere(const MatchSetup& setup, int rounds, const bool adaptive[2]) {
    RoundsFigures figures;
    figures.played = true;
    if (setup.scattered)
        scatter(setup.seed);
    crt::srand(static_cast<unsigned>(setup.seed));
    // Kept across the rounds, unlike the sources, so that each level carries on from the earlier
    // scores.
    AdaptiveLevel levels[2];
    const int limit = static_cast<int>(setup.limitSeconds / STEP_SECONDS);
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<PlayerSource> sources[2];
        for (int player = 0; player < 2; ++player) {
            MatchSetup roundSetup = setup;
            // Gives each round its own seed: round 0 keeps the setup's, round 1 adds 104729, round
            // 2 twice that.
            roundSetup.seed = setup.seed + 104729 * uint64_t(round);
            std::optional<BotSkill> skill;
            if (adaptive[player])
                skill = levels[player].skill();
            sources[player] = sourceFor(roundSetup, player, skill);
        }
        int step = 0;
        for (; step < limit && !roundCanEnd(); ++step) {
            StepInput input;
            for (int player = 0; player < 2; ++player)
                input.actions[player] = sources[player] ? sources[player]->chooseActions(player)
                                                        : setup.heldActions[player];
            input.clock = GameClock + STEP_SECONDS * 1000;
            advanceMatch(&matchStage().device, input);
            playedSounds().clear();
        }
        // Time ran out without a wreck, so the series stops and this round is not counted.
        if (!roundCanEnd())
            break;
        for (int player = 0; player < 2; ++player) {
            // The score is a running total over the rounds, hence assigned and not added.
            figures.wins[player] = roundScore.wins[player];
            levels[player].followScore(roundScore.wins[player], roundScore.wins[1 - player]);
        }
        figures.rounds += 1;
        // One extra step with newRound set moves the match on to the next round; it is made after
        // the last round too.
        StepInput next;
        next.newRound = 1;
        next.clock = GameClock + STEP_SECONDS * 1000;
        advanceMatch(&matchStage().device, next);
        playedSounds().clear();
    }
    for (int player = 0; player < 2; ++player)
        figures.scale[player] = levels[player].scale();
    return figures;
}

MatchFigures playCounted(const MatchSetup& setup) {
    // The watch starts empty, so a shell already in the air at the first step would count as a
    // shot.
    ShellWatch shells;
    MatchFigures figures = playHere(setup, shells);
    for (int player = 0; player < 2; ++player)
        figures.side[player].shots = static_cast<int>(shells.fired[player].size());
    return figures;
}

} // namespace

void stepWithActions(uint8_t tank1Actions, uint8_t tank2Actions) {
    StepInput input;
    input.actions[0] = tank1Actions;
    input.actions[1] = tank2Actions;
    input.clock = GameClock + STEP_SECONDS * 1000;
    advanceMatch(&matchStage().device, input);
}

namespace {

// Works once per process. The stage must exist before its sounds are replaced in gameWorld, and
// both happen before withMatchPutBack() is entered.
void prepareStage() {
    static bool quiet = false;
    if (!quiet) {
        quiet = true;
        matchStage();
        fillWithRecordingSounds(gameWorld);
    }
}

} // namespace

MatchFigures playBotMatch(const MatchSetup& setup) {
    prepareStage();
    return withMatchPutBack([&] { return playCounted(setup); });
}

RoundsFigures playBotRounds(const MatchSetup& setup, int rounds, const bool adaptive[2]) {
    prepareStage();
    return withMatchPutBack([&] { return playRoundsHere(setup, rounds, adaptive); });
}
