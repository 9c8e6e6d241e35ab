// The computer at the local game: the step input it composes with one computer and with two,
// in the program's one match, and the match two computers play from a seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/computer_players.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "input/local_input.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "playfield/gauge.h"
#include "tank/tank.h"
#include "tests/support/match_put_back.h"
#include "tests/support/match_stage.h"

namespace {

// One frame of the local game: the composed input, then the step.
StepInput playFrame() {
    GameClock += 25;
    StepInput input = composeLocalStep(GameClock);
    advanceMatch(&matchStage().device, input);
    return input;
}

TEST(ComputerPlayers, TheOtherTankAnswersBothKeySetsAndTheComputerIgnoresThem) {
    matchStage();
    ComputerPlayers computers;
    computers.start(COMPUTER_TANK_2, BotLevel::Normal);
    const struct {
        int key;
        uint8_t action;
    } keys[] = {{VK_UP, ACTION_FORWARD}, {'W', ACTION_FORWARD},     {VK_LEFT, ACTION_TURN_LEFT},
                {'A', ACTION_TURN_LEFT}, {VK_CONTROL, ACTION_FIRE}, {'E', ACTION_TURRET_RIGHT}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        MatchStage::releaseAllKeys();
        KeyTable[k.key] = 1;
        StepInput input = composeLocalStep(GameClock + 25);
        EXPECT_EQ(input.actions[0], k.action);
    }
    // Every key of tank 2 held: its computer's choice does not change.
    MatchStage::releaseAllKeys();
    uint8_t unattended = composeLocalStep(GameClock + 25).actions[1];
    for (int key : {int('W'), int('S'), int('A'), int('D'), int('Q'), int('E'), VK_TAB, VK_CONTROL})
        KeyTable[key] = 1;
    EXPECT_EQ(composeLocalStep(GameClock + 25).actions[1], unattended);
    MatchStage::releaseAllKeys();

    computers.stop();
    KeyTable['W'] = 1;
    StepInput alone = composeLocalStep(GameClock + 25);
    EXPECT_EQ(alone.actions[0], 0) << "without the computer, W is tank 2's again";
    EXPECT_EQ(alone.actions[1], ACTION_FORWARD);
    MatchStage::releaseAllKeys();
}

TEST(ComputerPlayers, TwoComputersPlayRoundAfterRoundByThemselves) {
    matchStage();
    crt::srand(7); // the computers' seeds come from the match's generator
    ComputerPlayers computers;
    computers.start(COMPUTER_TANK_1 | COMPUTER_TANK_2, BotLevel::Hard);
    const int32_t firstRound = roundScore.round;
    const int stepsPerSecond = 40;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int steps = 0;
        while (!roundCanEnd() && steps < 300 * stepsPerSecond) {
            playFrame();
            ++steps;
        }
        ASSERT_TRUE(roundCanEnd()) << "no wreck within five minutes";
        int wreckSteps = 0;
        bool newRound = false;
        while (!newRound && wreckSteps < (DEMO_ROUND_PAUSE + 1) * stepsPerSecond) {
            newRound = playFrame().newRound != 0;
            ++wreckSteps;
        }
        ASSERT_TRUE(newRound) << "the next round did not start by itself";
        EXPECT_NEAR(wreckSteps, DEMO_ROUND_PAUSE * stepsPerSecond, 2);
        EXPECT_EQ(roundScore.round, firstRound + round + 1);
        EXPECT_NE(tank1.tankState, TANK_WRECKED);
        EXPECT_NE(tank2.tankState, TANK_WRECKED);
        EXPECT_EQ(gaugePanel.healthGauge1.value, 100);
    }
}

struct Outcome {
    uint64_t state = 0;  // the whole state's digest
    float tanks[6] = {}; // where the tanks stand and their health: what the computers did
    bool operator==(const Outcome&) const = default;
};

// The match from seed, two computers at the local game for the given steps, and how it stands
// at the end; the match is then put back as it was.
Outcome outcomeOfComputersPlaying(unsigned int seed, int steps) {
    matchStage();
    return withMatchPutBack([&] {
        crt::srand(seed);
        ComputerPlayers computers;
        computers.start(COMPUTER_TANK_1 | COMPUTER_TANK_2, BotLevel::Normal);
        for (int step = 0; step < steps; ++step)
            playFrame();
        return Outcome{matchStateDigest(),
                       {tank1.world._41, tank1.world._43, tank2.world._41, tank2.world._43,
                        gaugePanel.healthGauge1.value, gaugePanel.healthGauge2.value}};
    });
}

TEST(ComputerPlayers, TheMatchSeedDecidesTheComputersMatch) {
    const int steps = 30 * 40; // rounds included
    Outcome first = outcomeOfComputersPlaying(1234, steps);
    ASSERT_NE(first.state, 0u);
    EXPECT_TRUE(outcomeOfComputersPlaying(1234, steps) == first);
    Outcome other = outcomeOfComputersPlaying(1235, steps);
    EXPECT_FALSE(std::equal(std::begin(first.tanks), std::end(first.tanks), other.tanks))
        << "the computers played the same whatever the seed";
}

// The whole state when the next round starts and a few seconds into it, two computers at the
// local game at the given level from the seed (zero: no report).
struct NextRound {
    uint64_t atStart = 0;
    uint64_t later = 0;
};

NextRound nextRoundOfComputersPlaying(unsigned int seed, BotLevel level) {
    matchStage();
    return withMatchPutBack([&] {
        crt::srand(seed);
        ComputerPlayers computers;
        computers.start(COMPUTER_TANK_1 | COMPUTER_TANK_2, level);
        const int32_t first = roundScore.round;
        for (int step = 0; step < 300 * 40 && roundScore.round == first; ++step)
            playFrame();
        NextRound next;
        if (roundScore.round == first)
            return next;
        next.atStart = matchStateDigest();
        for (int step = 0; step < 5 * 40; ++step)
            playFrame();
        next.later = matchStateDigest();
        return next;
    });
}

// Adaptive computers play their first round as normal ones do, and the next at the levels
// the score moved them to.
TEST(ComputerPlayers, AdaptiveComputersPlayTheFirstRoundAtNormalAndTheNextAsTheScoreGives) {
    NextRound normal = nextRoundOfComputersPlaying(4321, BotLevel::Normal);
    NextRound adaptive = nextRoundOfComputersPlaying(4321, BotLevel::Adaptive);
    ASSERT_NE(normal.atStart, 0u) << "no second round";
    EXPECT_EQ(adaptive.atStart, normal.atStart) << "the first round was not played at normal";
    EXPECT_NE(adaptive.later, normal.later) << "the level stayed where it started";
}

} // namespace
