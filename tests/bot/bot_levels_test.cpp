// The computer's levels measured: each fixed level against the reference player over its four
// tactics (DUEL_BOT_LEVEL_SEEDS seeds each, make bot-matches plays 25), and each level against
// the one below it. make test plays only the second, fewer seeds, and checks the order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/bot_match.h"

namespace {

int levelSeeds() {
    const char* text = std::getenv("DUEL_BOT_LEVEL_SEEDS");
    return text ? std::max(0, std::atoi(text)) : 0;
}

uint64_t seedOf(int n) {
    return 1000 + 7919 * uint64_t(n);
}

constexpr BotLevel FIXED_LEVELS[] = {BotLevel::Beginner, BotLevel::Easy, BotLevel::Normal,
                                     BotLevel::Hard, BotLevel::Expert};
constexpr float TARGET_SHARE[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
constexpr float ROUND_LIMIT = 120;

struct LevelRow {
    int wins[4] = {};
    int draws = 0;
    std::vector<float> perSeed; // the computer's share of the four tactics' rounds
    int rounds = 0;
    int totalWins = 0;
};

LevelRow playAgainstReference(BotLevel level, int seeds) {
    LevelRow row;
    for (int n = 0; n < seeds; ++n) {
        int won = 0;
        for (int t = 0; t < 4; ++t) {
            MatchSetup setup;
            int computer = n % 2;
            setup.level[computer] = level;
            setup.tactic[1 - computer] = TACTICS[t];
            setup.seed = seedOf(n);
            setup.limitSeconds = ROUND_LIMIT;
            MatchFigures m = playBotMatch(setup);
            EXPECT_TRUE(m.played);
            row.wins[t] += m.winner == computer;
            row.draws += m.winner < 0;
            won += m.winner == computer;
        }
        row.perSeed.push_back(float(won) / 4);
        row.rounds += 4;
        row.totalWins += won;
    }
    return row;
}

// The spread of the share over seeds: the standard deviation of one seed's share over the
// four tactics, and the standard error of the mean it gives.
void spreadOf(const std::vector<float>& shares, float* deviation, float* error) {
    float mean = 0;
    for (float s : shares)
        mean += s;
    mean /= float(shares.size());
    float sum = 0;
    for (float s : shares)
        sum += (s - mean) * (s - mean);
    *deviation = shares.size() > 1 ? std::sqrt(sum / float(shares.size() - 1)) : 0;
    *error = *deviation / std::sqrt(float(shares.size()));
}

TEST(BotLevels, EachLevelWinsItsShareOfRoundsAgainstTheReferencePlayer) {
    const int seeds = levelSeeds();
    if (seeds == 0)
        GTEST_SKIP() << "DUEL_BOT_LEVEL_SEEDS not set (make bot-matches)";
    std::printf("| level | vs stand | vs charge | vs strafe | vs hide | computer wins | "
                "aimed at | spread over seeds (sd / std. error) | no wreck in %.0f s |\n"
                "|---|---|---|---|---|---|---|---|---|\n",
                ROUND_LIMIT);
    for (int i = 0; i < 5; ++i) {
        LevelRow row = playAgainstReference(FIXED_LEVELS[i], seeds);
        float share = float(row.totalWins) / float(row.rounds);
        float deviation, error;
        spreadOf(row.perSeed, &deviation, &error);
        std::printf("| %-8s | %2d / %d | %2d / %d | %2d / %d | %2d / %d | %3d / %3d = %3.0f %% | "
                    "%2.0f %% | %4.1f %% / %3.1f %% | %d |\n",
                    botLevelName(FIXED_LEVELS[i]), row.wins[0], seeds, row.wins[1], seeds,
                    row.wins[2], seeds, row.wins[3], seeds, row.totalWins, row.rounds, 100 * share,
                    100 * TARGET_SHARE[i], 100 * deviation, 100 * error, row.draws);
        std::fflush(stdout);
        EXPECT_NEAR(share, TARGET_SHARE[i], 0.1f) << botLevelName(FIXED_LEVELS[i]);
    }
}

// Each level beats the one below it in more than half of their rounds, the two sides taking
// turns in tank 1; every round ends in a wreck.
TEST(BotLevels, EachLevelBeatsTheOneBelowMoreOftenThanNot) {
    const int seeds = std::max(levelSeeds(), 10);
    for (int i = 1; i < 5; ++i) {
        int wins = 0;
        for (int n = 0; n < seeds; ++n) {
            MatchSetup setup;
            int stronger = n % 2;
            setup.level[stronger] = FIXED_LEVELS[i];
            setup.level[1 - stronger] = FIXED_LEVELS[i - 1];
            setup.seed = seedOf(n);
            setup.scattered = n % 4 >= 2;
            MatchFigures m = playBotMatch(setup);
            ASSERT_TRUE(m.played);
            EXPECT_GE(m.winner, 0) << "no wreck within 300 s";
            wins += m.winner == stronger;
        }
        std::printf("%-8s beats %-8s in %2d of %d\n", botLevelName(FIXED_LEVELS[i]),
                    botLevelName(FIXED_LEVELS[i - 1]), wins, seeds);
        EXPECT_GT(2 * wins, seeds) << botLevelName(FIXED_LEVELS[i]);
    }
}

// Between the fixed levels the scale (where the adaptive level moves) rises steadily: from
// one point to the next an eighth further up, the share of rounds against the reference
// player falls back by no more than a little, and the ends lie far apart.
TEST(BotLevels, TheScaleBetweenTheLevelsRisesSteadily) {
    const int seeds = levelSeeds() / 2;
    if (seeds == 0)
        GTEST_SKIP() << "DUEL_BOT_LEVEL_SEEDS not set (make bot-matches)";
    std::printf("| scale | 0 | 1/8 | 1/4 | 3/8 | 1/2 | 5/8 | 3/4 | 7/8 | 1 |\n"
                "|---|---|---|---|---|---|---|---|---|---|\n| computer wins |");
    std::vector<float> shares;
    for (int point = 0; point <= 8; ++point) {
        int wins = 0;
        for (int n = 0; n < seeds; ++n)
            for (Tactic tactic : TACTICS) {
                MatchSetup setup;
                int computer = n % 2;
                setup.scale[computer] = float(point) / 8;
                setup.tactic[1 - computer] = tactic;
                setup.seed = seedOf(n);
                setup.limitSeconds = ROUND_LIMIT;
                wins += playBotMatch(setup).winner == computer;
            }
        shares.push_back(float(wins) / float(4 * seeds));
        std::printf(" %3.0f %% |", 100 * shares.back());
        std::fflush(stdout);
    }
    std::printf("\n");
    for (size_t i = 1; i < shares.size(); ++i)
        EXPECT_GT(shares[i], shares[i - 1] - 0.15f) << "from point " << i - 1 << " to " << i;
    EXPECT_GT(shares.back() - shares.front(), 0.6f);
}

} // namespace
