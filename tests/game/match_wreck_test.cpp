// A tank wrecked in the set-up match: its player's flag clears at the end of the very update
// that wrecked it, the dead player no longer fires, and a device re-creation keeps the wreck.
// The tests run in file order on the program's one match.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "platform/win32.h"
#include "playfield/gauge.h"
#include "tank/tank.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"

namespace {

int shotsPlayed() {
    int n = 0;
    for (int sound : playedSounds())
        n += sound == SOUND_SHOT;
    return n;
}

class MatchWreck : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        matchStage();
        fillWithRecordingSounds(gameWorld);
    }
};

TEST_F(MatchWreck, ThePlayersFlagClearsAtTheEndOfTheUpdateThatWreckedTheTank) {
    // Tank 1 turned toward tank 2.
    placeTank(tank1, -10, 0, 0);
    gaugePanel.healthGauge2.setValue(5);
    cooldown1 = 0.6f;
    rightButtonDown = 1;
    int steps = 0;
    while (tank2.tankState != TANK_WRECKED && steps < 200) {
        ASSERT_EQ(alive2, 1) << "before the wreck, step " << steps;
        matchStage().step();
        ++steps;
    }
    ASSERT_EQ(tank2.tankState, TANK_WRECKED) << "tank 1's shells never wrecked tank 2";
    EXPECT_EQ(alive2, 0);
    EXPECT_EQ(alive1, 1);
    EXPECT_EQ(tank2.texture, gameWorld.textures[14]);
    rightButtonDown = 0;
}

TEST_F(MatchWreck, TheDeadPlayerNoLongerFires) {
    ASSERT_EQ(alive2, 0);
    playedSounds().clear();
    cooldown2 = 0.6f;
    KeyTable[VK_CONTROL] = 1;
    for (int n = 0; n < 30; ++n)
        matchStage().step();
    KeyTable[VK_CONTROL] = 0;
    EXPECT_EQ(shotsPlayed(), 0);
    EXPECT_EQ(alive2, 0);
}

TEST_F(MatchWreck, ADeviceRecreationKeepsTheWreckPicture) {
    releaseScene(&matchStage().device);
    setupScene(&matchStage().device, matchStage().window);
    ASSERT_NE(gameWorld.textures[14], nullptr);
    EXPECT_EQ(tank2.texture, gameWorld.textures[14]);
    EXPECT_EQ(tank2.tankState, TANK_WRECKED);
    EXPECT_EQ(alive2, 0);
    EXPECT_NE(tank1.texture, gameWorld.textures[13]) << "the living tank keeps its own";
}

} // namespace
