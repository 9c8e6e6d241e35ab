// Rounds: tank 2 turns to face tank 1 and shoots it, weakened, to a wreck; Return starts the next
// round, which looks as the match did at its start, with each player's wins on that player's side
// (tank 2's 1 on the left, tank 1's 0 on the right). A Return before the next wreck does
// nothing; the second wreck and Return make it 2 to 0.
#include <gtest/gtest.h>

#include <map>

#include "game/match_rules.h"
#include "input/rounds.h"
#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

// One round: tank 2 turns half round on the spot to face tank 1 (126 frames); tank 1's
// health is then set low enough for one shell to wreck it (the nine hits are the fire test's),
// and tank 2 holds its fire until that shell has landed; Return follows.
constexpr int ROUND_FRAMES = 200;
constexpr int TURN = 10, TURN_FRAMES = 126, WEAKEN = 138, FIRE = 140, FIRE_FRAMES = 20, NEXT = 180;
// Early in round 2, before its wreck, Return once more.
constexpr int EARLY_RETURN = ROUND_FRAMES + 60;
constexpr int START_PICTURE = 5, END = 2 * ROUND_FRAMES + 20;

// The score's lines at the bottom, beside the gauges: tank 2's on the left, tank 1's on the
// right.
constexpr Region LEFT_SCORE = {165, 565, 300, 600};
constexpr Region RIGHT_SCORE = {550, 565, 645, 600};
// Everything of the arena and its gauges above the score.
constexpr Region ABOVE_SCORE = {0, 170, 800, 560};

struct Snapshot {
    int round;
    int wins[2];
    bool tank1Wrecked;
};

class Rounds : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = "rounds";
        script.frames = END;
        script.audio = play::Audio::Discard;
        script.captures = {START_PICTURE};
        for (int round = 0; round < 2; ++round) {
            int at = round * ROUND_FRAMES;
            play::hold(script.inputs, SDL_SCANCODE_A, at + TURN, at + TURN + TURN_FRAMES);
            play::hold(script.inputs, SDL_SCANCODE_LCTRL, at + FIRE, at + FIRE + FIRE_FRAMES);
            play::hold(script.inputs, SDL_SCANCODE_RETURN, at + NEXT, at + NEXT + 2);
            for (int n = at + NEXT - 2; n <= at + NEXT + 3; ++n)
                script.captures.push_back(n);
        }
        play::hold(script.inputs, SDL_SCANCODE_RETURN, EARLY_RETURN, EARLY_RETURN + 2);
        script.onFrame = [](int present) {
            if (present % ROUND_FRAMES == WEAKEN)
                gaugePanel.healthGauge1.setValue(10);
            snapshots[present] = {roundScore.round,
                                  {roundScore.wins[0], roundScore.wins[1]},
                                  tank1.tankState == TANK_WRECKED};
        };
        played = new play::Played(play::play(script));
    }
    static void TearDownTestSuite() { delete played; }

    static const display_testing::Frame& frame(int n) { return played->frame(n); }
    // The first present of the round.
    static int roundStart(int round) {
        for (const auto& [present, snapshot] : snapshots)
            if (snapshot.round == round)
                return present;
        return -1;
    }

    static play::Played* played;
    static std::map<int, Snapshot> snapshots;
};
play::Played* Rounds::played = nullptr;
std::map<int, Snapshot> Rounds::snapshots;

auto scoreGreen = play::near({0, 240, 0}, 40);

TEST_F(Rounds, ReturnAfterTheWreckShowsTheMatchsStartWithTheScore) {
    int start = roundStart(2);
    ASSERT_GT(start, 0) << "Return never started round 2";
    EXPECT_NEAR(start, NEXT, 1);
    ASSERT_TRUE(snapshots[start - 1].tank1Wrecked) << "the round started before the wreck";
    EXPECT_FALSE(snapshots[start].tank1Wrecked);
    EXPECT_EQ(snapshots[start].wins[1], 1);
    EXPECT_EQ(snapshots[start].wins[0], 0);

    // The arena, the tanks and the gauges as at the start, the wreck's notice gone.
    EXPECT_EQ(play::countChanged(frame(START_PICTURE), frame(start), ABOVE_SCORE, 8), 0);
    EXPECT_GT(play::countChanged(frame(START_PICTURE), frame(start - 1), ABOVE_SCORE), 2000);
    // No score while the first round lasts; then both players' lines.
    for (Region side : {LEFT_SCORE, RIGHT_SCORE}) {
        EXPECT_EQ(play::countPixels(frame(start - 1), side, scoreGreen), 0);
        EXPECT_GE(play::countPixels(frame(start), side, scoreGreen), 60);
        EXPECT_GE(play::countPixels(frame(start + 3), side, scoreGreen), 60);
    }
}

TEST_F(Rounds, AReturnBeforeTheWreckDoesNothing) {
    EXPECT_EQ(snapshots[EARLY_RETURN - 1].round, 2);
    EXPECT_EQ(snapshots[EARLY_RETURN + 3].round, 2);
    EXPECT_FALSE(snapshots[EARLY_RETURN + 3].tank1Wrecked);
}

TEST_F(Rounds, TheScoreGoesOnFromRoundToRound) {
    int second = roundStart(2), third = roundStart(3);
    ASSERT_GT(third, 0) << "the second wreck and Return never started round 3";
    EXPECT_EQ(snapshots[third].wins[1], 2);
    EXPECT_EQ(snapshots[third].wins[0], 0);
    EXPECT_EQ(play::countChanged(frame(START_PICTURE), frame(third), ABOVE_SCORE, 8), 0);
    // Tank 2's count changed from 1 to 2; tank 1's 0 stayed.
    EXPECT_GT(play::countChanged(frame(second), frame(third), LEFT_SCORE), 10);
    EXPECT_EQ(play::countChanged(frame(second), frame(third), RIGHT_SCORE), 0);
}

} // namespace
