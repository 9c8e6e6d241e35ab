// The computer at the local game: the step input it composes with one computer and with two,
// in the program's one match.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/computer_players.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "input/local_input.h"
#include "input/match_step.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "playfield/gauge.h"
#include "tank/tank.h"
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

} // namespace
