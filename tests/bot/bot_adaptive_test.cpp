// The adaptive level: how it moves along the scale, and 10-round matches against the
// reference player's tactics and against each fixed level, which it ends within two rounds
// of even (at the ends of the scale, most of them). DUEL_BOT_LEVEL_SEEDS seeds per opponent
// print the table (make bot-matches); make test plays one seed of a few opponents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bot/adaptive_level.h"
#include "tests/support/bot_match.h"

namespace {

constexpr int ROUNDS = 10;

TEST(AdaptiveLevel, StartsAtNormalAndMovesAgainstTheScoreWithinTheScale) {
    AdaptiveLevel level;
    EXPECT_EQ(level.scale(), botLevelScale(BotLevel::Normal));
    level.followScore(0, 1);
    float afterLoss = level.scale();
    EXPECT_GT(afterLoss, botLevelScale(BotLevel::Normal));
    level.followScore(1, 1);
    float afterWin = level.scale();
    EXPECT_LT(afterWin, afterLoss) << "a won round at an even score moves it down";
    level.followScore(1, 1);
    EXPECT_EQ(level.scale(), afterWin) << "a round nobody won at an even score leaves it";
    for (int lost = 2; lost < 12; ++lost)
        level.followScore(1, lost);
    EXPECT_EQ(level.scale(), 1.0f);
    EXPECT_EQ(level.skill().takesCover, botSkill(BotLevel::Expert).takesCover);
    AdaptiveLevel winning;
    for (int won = 1; won < 12; ++won)
        winning.followScore(won, 0);
    EXPECT_EQ(winning.scale(), 0.0f);
}

struct Opponent {
    std::string name;
    std::optional<Tactic> tactic;
    std::optional<BotLevel> level;
};

std::vector<Opponent> opponents() {
    std::vector<Opponent> all;
    for (Tactic tactic : TACTICS)
        all.push_back({std::string("reference, ") + tacticName(tactic), tactic, std::nullopt});
    for (BotLevel level :
         {BotLevel::Beginner, BotLevel::Easy, BotLevel::Normal, BotLevel::Hard, BotLevel::Expert})
        all.push_back({botLevelName(level), std::nullopt, level});
    return all;
}

RoundsFigures playAdaptive(const Opponent& opponent, int n) {
    MatchSetup setup;
    int adaptive = n % 2;
    setup.tactic[1 - adaptive] = opponent.tactic;
    setup.level[1 - adaptive] = opponent.level;
    setup.seed = 2000 + 7919 * uint64_t(n);
    setup.limitSeconds = 120;
    const bool sides[2] = {adaptive == 0, adaptive == 1};
    RoundsFigures figures = playBotRounds(setup, ROUNDS, sides);
    if (adaptive == 1) {
        std::swap(figures.wins[0], figures.wins[1]);
        std::swap(figures.scale[0], figures.scale[1]);
    }
    return figures; // player 0: the adaptive computer
}

TEST(AdaptiveLevel, EndsTenRoundMatchesWithinTwoRoundsOfEven) {
    const char* text = std::getenv("DUEL_BOT_LEVEL_SEEDS");
    const int seeds = text ? std::max(1, std::atoi(text)) : 0;
    if (seeds == 0) {
        // The short version: one match against a weak and a strong side each.
        for (const Opponent& opponent :
             {Opponent{"reference, charge", Tactic::Charge, std::nullopt},
              Opponent{"beginner", std::nullopt, BotLevel::Beginner},
              Opponent{"expert", std::nullopt, BotLevel::Expert}}) {
            RoundsFigures m = playAdaptive(opponent, 0);
            ASSERT_TRUE(m.played);
            EXPECT_EQ(m.rounds, ROUNDS) << opponent.name;
            EXPECT_LE(std::abs(m.wins[0] - 5), 2)
                << opponent.name << ": " << m.wins[0] << " - " << m.wins[1];
        }
        return;
    }
    std::printf("| opponent | matches | adaptive's wins of 10 (mean) | fewest - most | ended "
                "within 2 of even | where its level ended (mean scale) |\n"
                "|---|---|---|---|---|---|\n");
    for (const Opponent& opponent : opponents()) {
        int close = 0, fewest = ROUNDS, most = 0, wins = 0;
        float scale = 0;
        for (int n = 0; n < seeds; ++n) {
            RoundsFigures m = playAdaptive(opponent, n);
            EXPECT_TRUE(m.played);
            EXPECT_EQ(m.rounds, ROUNDS) << opponent.name << ", seed " << n;
            close += std::abs(m.wins[0] - 5) <= 2;
            fewest = std::min(fewest, m.wins[0]);
            most = std::max(most, m.wins[0]);
            wins += m.wins[0];
            scale += m.scale[0];
        }
        std::printf("| %-18s | %d | %4.1f | %d - %d | %2d / %d | %.2f |\n", opponent.name.c_str(),
                    seeds, float(wins) / float(seeds), fewest, most, close, seeds,
                    scale / float(seeds));
        std::fflush(stdout);
        // At the ends of the scale it can only match the opponent, after the rounds it took
        // to get there: the score ends less close.
        bool end = opponent.level == BotLevel::Beginner || opponent.level == BotLevel::Expert;
        EXPECT_NEAR(float(wins) / float(seeds), 5, end ? 2 : 1) << opponent.name;
        EXPECT_GE(close * 10, seeds * (end ? 6 : 9)) << opponent.name << ": within 2 of even";
    }
}

} // namespace
