// The computer's choices come from its own generator: a match of computers played twice from
// one seed is the same match, another seed makes another, and deciding never draws from the
// game's generator.
#include <gtest/gtest.h>

#include "bot/bot_player.h"
#include "game/match_scene.h"
#include "platform/crt_rand.h"
#include "tank/tank.h"
#include "tests/support/bot_arena.h"
#include "tests/support/bot_match.h"
#include "tests/support/match_stage.h"

namespace {

// Both sides play at the same level, so two calls can differ only through the seed.
MatchFigures play(uint64_t seed) {
    MatchSetup setup;
    setup.level[0] = BotLevel::Normal;
    setup.level[1] = BotLevel::Normal;
    setup.seed = seed;
    setup.scattered = true;
    return playBotMatch(setup);
}

// The times are compared exactly, with no tolerance: a replay from the same seed has to repeat the
// same arithmetic. A match that was not played equals nothing, not even itself, so two failed
// matches cannot pass as a repeat.
bool sameMatch(const MatchFigures& a, const MatchFigures& b) {
    for (int player = 0; player < 2; ++player)
        if (a.side[player].shots != b.side[player].shots ||
            a.side[player].hits != b.side[player].hits ||
            a.side[player].pressedSeconds != b.side[player].pressedSeconds)
            return false;
    return a.played && b.played && a.winner == b.winner && a.seconds == b.seconds;
}

TEST(BotDeterminism, OneSeedPlaysOneMatchAndAnotherSeedAnother) {
    MatchFigures first = play(21);
    EXPECT_TRUE(sameMatch(first, play(21)));
    int differing = 0;
    // Each seed that plays differently adds one, and all three must, so a single seed that repeats
    // the first match fails the test.
    for (uint64_t seed : {22, 23, 24})
        differing += !sameMatch(first, play(seed));
    EXPECT_EQ(differing, 3);
}

TEST(BotDeterminism, DecidingLeavesTheGamesGeneratorAlone) {
    clearArena();
    placeTank(tank2, -20, 0, 0);
    placeTank(tank1, 20, 0, 180);
    BotPlayer bots[2] = {{tank1, tank2, BotLevel::Hard, 3}, {tank2, tank1, BotLevel::Easy, 4}};
    for (int step = 0; step < 400; ++step) {
        // The state is compared after both decisions but before the step, so whatever the match
        // itself draws while stepping does not count against the bots.
        unsigned int before = crt::randState();
        uint8_t actions[2] = {bots[0].chooseActions(0), bots[1].chooseActions(1)};
        ASSERT_EQ(crt::randState(), before) << "step " << step;
        stepWithActions(actions[0], actions[1]);
    }
}

} // namespace
