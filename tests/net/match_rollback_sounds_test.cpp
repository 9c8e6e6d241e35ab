// The match's sounds under the rollback session: a step simulated again does not sound again,
// and a shot only a prediction fired is stopped once the real input says otherwise.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/game_world.h"
#include "game/match_scene.h"
#include "input/match_state.h"
#include "net/match/match_rollback_game.h"
#include "net/rollback_session.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"

namespace {

constexpr PlayerInput IDLE = {0, 0};
constexpr PlayerInput FIRE = {ACTION_FIRE, 0};
constexpr PlayerInput TURN = {ACTION_TURN_LEFT, 0};

long shots() {
    return std::count(playedSounds().begin(), playedSounds().end(), SOUND_SHOT);
}

class MatchRollbackSounds : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        matchStage();
        fillWithRecordingSounds(gameWorld);
        MatchStage::releaseAllKeys();
        saveMatchState(start);
    }
    void SetUp() override {
        restoreMatchState(start);
        playedSounds().clear();
        stoppedSounds().clear();
        game.setDevice(&matchStage().device);
    }

    static MatchState start;
    MatchRollbackGame game;
};
MatchState MatchRollbackSounds::start;

// Advances one step with the local input, the other's for the step known at once.
void stepKnown(RollbackSession& session, PlayerInput local, PlayerInput remote) {
    uint32_t step = session.step();
    session.addRemoteInputs(step, &remote, 1);
    ASSERT_TRUE(session.advance(local));
}

TEST_F(MatchRollbackSounds, AShotOfAStepSimulatedAgainSoundsOnce) {
    RollbackSession session(game, 0);
    // Fire held until the local tank fires; the other's input of each earlier step comes
    // right after it.
    while (shots() == 0 && session.step() < 100) {
        ASSERT_TRUE(session.advance(FIRE));
        if (shots() == 0)
            session.addRemoteInputs(session.step() - 1, &IDLE, 1);
    }
    ASSERT_EQ(shots(), 1);
    uint32_t shot = session.step() - 1;
    // The other player's input of the shot's step on is late; the session goes on.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(session.advance(IDLE));
    // It turned from the shot's step on: the shot's step and the four after it again.
    const PlayerInput real[] = {TURN, TURN, TURN, TURN, TURN};
    session.addRemoteInputs(shot, real, 5);
    session.advance(IDLE);
    EXPECT_EQ(session.figures().deepestCorrection, 5u);
    EXPECT_EQ(shots(), 1);
    EXPECT_EQ(std::count(stoppedSounds().begin(), stoppedSounds().end(), SOUND_SHOT), 0);
}

TEST_F(MatchRollbackSounds, AShotOnlyAPredictionFiredIsStopped) {
    // Holding fire, the other tank fires again once its cooldown is over: find that step.
    PlayerInput held[SESSION_PLAYERS] = {IDLE, FIRE};
    uint32_t second = 0;
    for (uint32_t step = 0; step < 200 && second == 0; ++step) {
        game.advanceStep(step, held, false);
        if (shots() == 2)
            second = step;
    }
    ASSERT_GT(second, 10u);
    restoreMatchState(start);
    playedSounds().clear();

    // It held fire until two steps before; the prediction holds it on and fires.
    RollbackSession session(game, 0);
    while (session.step() < second - 2)
        stepKnown(session, IDLE, FIRE);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(session.advance(IDLE));
    ASSERT_EQ(shots(), 2);
    // It let go instead.
    const PlayerInput released[] = {IDLE, IDLE, IDLE, IDLE, IDLE};
    session.addRemoteInputs(second - 2, released, 5);
    session.advance(IDLE);
    EXPECT_EQ(shots(), 2);
    EXPECT_EQ(std::count(stoppedSounds().begin(), stoppedSounds().end(), SOUND_SHOT), 1);
}

} // namespace
