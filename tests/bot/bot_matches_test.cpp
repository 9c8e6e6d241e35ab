// Computer against computer, and the easy computer against a tank that stands still: matches
// played headless from several seeds, their figures printed as a table. DUEL_BOT_SEEDS sets
// how many seeds each pairing plays (make bot-matches plays 10).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/step_input.h"
#include "tests/support/bot_match.h"

namespace {

// An unset variable gives 2, and so does text that atoi reads as zero or less, so a series always
// holds at least two matches and each side plays from both tanks.
int seedCount() {
    const char* text = std::getenv("DUEL_BOT_SEEDS");
    int n = text ? std::atoi(text) : 2;
    return n > 0 ? n : 2;
}

// One row of the table. The levels are copied into the setup as they are, so an empty one leaves
// its tank with neither a level nor held actions.
struct Pairing {
    const char* name;
    std::optional<BotLevel> stronger; // null: a tank that stands still
    std::optional<BotLevel> weaker;
    float limitSeconds;
    bool scattered;
    bool strongerWins; // in at least eight of ten
};

// One pairing's matches, the stronger side alternating between the two tanks.
struct Series {
    // The two vectors run in parallel: strongerPlayer[i] is the index, 0 or 1, of the tank the
    // stronger side had in matches[i]. Winner and side figures are stored by tank, so they need it
    // to be read by role.
    std::vector<MatchFigures> matches;
    std::vector<int> strongerPlayer;
};

// Match n always takes the seed 1000 + 7919 * n (1000, 8919, 16838 and so on), so every pairing
// meets the same seeds. The stronger side has tank 1 in even matches and tank 2 in odd ones, which
// evens out any advantage of a starting place.
Series playSeries(const Pairing& pairing) {
    Series series;
    for (int n = 0; n < seedCount(); ++n) {
        MatchSetup setup;
        int stronger = n % 2;
        setup.level[stronger] = pairing.stronger;
        setup.level[1 - stronger] = pairing.weaker;
        setup.seed = 1000 + 7919 * uint64_t(n);
        setup.limitSeconds = pairing.limitSeconds;
        setup.scattered = pairing.scattered;
        series.matches.push_back(playBotMatch(setup));
        series.strongerPlayer.push_back(stronger);
    }
    return series;
}

// Turns a tank's index back into the level it played at. With strongerPlayer 1, player 0 gives the
// weaker level and player 1 the stronger.
std::optional<BotLevel> setupLevel(const Pairing& pairing, int strongerPlayer, int player) {
    return player == strongerPlayer ? pairing.stronger : pairing.weaker;
}

// Adds up the figures by role instead of by tank: index 0 of each array is the stronger side,
// index 1 the weaker, whichever tank they had in a match.
void printSeries(const Pairing& pairing, const Series& series) {
    int wins = 0, wrecks = 0, shots[2] = {}, hits[2] = {}, crates[2] = {};
    float wreckTime = 0, pressed[2] = {}, longest[2] = {};
    for (size_t i = 0; i < series.matches.size(); ++i) {
        const MatchFigures& m = series.matches[i];
        int strong = series.strongerPlayer[i];
        wins += m.winner == strong;
        // A negative winner means the time ran out without a wreck. Such a match stays out of the
        // mean time to a wreck, and the division below is skipped when no match had one.
        if (m.winner >= 0) {
            ++wrecks;
            wreckTime += m.seconds;
        }
        for (int k = 0; k < 2; ++k) {
            const SideFigures& side = m.side[k == 0 ? strong : 1 - strong];
            shots[k] += side.shots;
            hits[k] += side.hits;
            crates[k] += side.blockedShots;
            pressed[k] += side.pressedSeconds;
            // The pressed seconds are summed over the series, but this is the longest single press
            // in any of its matches.
            longest[k] = std::max(longest[k], side.longestPress);
        }
    }
    std::printf("| %-26s | %2d / %-2zu | %6.1f s | %4d / %4d / %3d | %4d / %4d / %3d | %4.1f s "
                "(%.2f s) | %4.1f s (%.2f s) |\n",
                pairing.name, wins, series.matches.size(),
                wrecks ? wreckTime / float(wrecks) : 0.0f, shots[0], hits[0], crates[0], shots[1],
                hits[1], crates[1], pressed[0], longest[0], pressed[1], longest[1]);
}

// Only the first three rows demand wins. In the scattered rows the result is printed but not
// checked, and two of them pair equal levels, where "stronger" only names the first side.
const Pairing PAIRINGS[] = {
    {"expert - normal", BotLevel::Expert, BotLevel::Normal, 300, false, true},
    {"normal - easy", BotLevel::Normal, BotLevel::Easy, 300, false, true},
    {"easy - standing", BotLevel::Easy, std::nullopt, 60, false, true},
    {"expert - normal, scattered", BotLevel::Expert, BotLevel::Normal, 300, true, false},
    {"normal - normal, scattered", BotLevel::Normal, BotLevel::Normal, 300, true, false},
    {"easy - easy, scattered", BotLevel::Easy, BotLevel::Easy, 300, true, false},
};

TEST(BotMatches, TheStrongerLevelWinsAndEveryMatchEndsInAWreckInTime) {
    std::printf("| pairing (1st - 2nd)        | 1st wins | to wreck | 1st: shots / hits / "
                "blocked | 2nd: shots / hits / blocked | 1st pressed (longest) | 2nd pressed "
                "(longest) |\n|---|---|---|---|---|---|---|\n");
    for (const Pairing& pairing : PAIRINGS) {
        Series series = playSeries(pairing);
        // Printed before the checks, because the ASSERT below ends the whole test at a match that
        // was not played and the row would be lost.
        printSeries(pairing, series);
        int wins = 0;
        for (size_t i = 0; i < series.matches.size(); ++i) {
            const MatchFigures& m = series.matches[i];
            SCOPED_TRACE(std::string(pairing.name) + ", match " + std::to_string(i));
            ASSERT_TRUE(m.played) << "the match was not played";
            EXPECT_GE(m.winner, 0) << "no wreck within " << pairing.limitSeconds << " s";
            wins += m.winner == series.strongerPlayer[i];
            for (int player = 0; player < 2; ++player) {
                const SideFigures& side = m.side[player];
                EXPECT_LE(side.longestPress, 2.0f);
                EXPECT_FALSE(side.spun);
                // An empty level never equals Expert, so a standing tank is not held to this. The
                // other levels may hit a crate; their count only shows in the table.
                if (setupLevel(pairing, series.strongerPlayer[i], player) == BotLevel::Expert) {
                    EXPECT_EQ(side.blockedShots, 0) << "expert fired into a crate in between";
                }
            }
        }
        // Rounded up, so a short series is stricter: 2 matches need 1.6, that is both, while 10
        // need 8.
        int needed = static_cast<int>(std::ceil(0.8 * double(series.matches.size())));
        if (pairing.strongerWins) {
            EXPECT_GE(wins, needed) << pairing.name;
        }
    }
}

// The figures catch what they count: a tank that only drives forward ends pressed against the
// wall, one that only turns spins where it stands, and a standing target takes every hit.
TEST(BotMatches, TheFiguresSeeATankPressedAgainstTheWallAndATankSpinning) {
    // Tank 2 has held actions and no level, so it does the same thing in every step while the
    // computer in tank 1 shoots at it.
    MatchSetup setup;
    setup.level[0] = BotLevel::Hard;
    setup.heldActions[1] = ACTION_FORWARD; // tank 2 faces the wall at the right
    setup.limitSeconds = 10;
    MatchFigures pressing = playBotMatch(setup);
    ASSERT_TRUE(pressing.played);
    EXPECT_GT(pressing.side[1].longestPress, 4);
    EXPECT_FALSE(pressing.side[1].spun);

    // The rest of the setup is kept, so only the held action differs between the two matches.
    setup.heldActions[1] = ACTION_TURN_LEFT;
    MatchFigures spinning = playBotMatch(setup);
    ASSERT_TRUE(spinning.played);
    EXPECT_TRUE(spinning.side[1].spun);
    EXPECT_EQ(spinning.side[1].longestPress, 0);
    // A hit takes 12 of the 100 health: eight hits leave 4, and the ninth wrecks the tank with 108
    // counted, 8 more than it had. Any hit missed or counted twice breaks the equality.
    EXPECT_EQ(spinning.side[0].hits * 12, 100 + 8) << "hits on a tank wrecked at the ninth";
}

} // namespace
