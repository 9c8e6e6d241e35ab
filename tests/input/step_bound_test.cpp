// The game time of one step is bounded: a step input whose clock is far ahead of the match's
// (the display lost for minutes, a crafted recording) runs the match at most
// MAX_STEP_MILLISECONDS further, so the shells, smoke puffs and sub-steps of one step stay few.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "app/app_state.h"
#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "input/local_input.h"
#include "input/match_state.h"
#include "input/match_step.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "tank/tank.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"
#include "tests/support/saved_match.h"

namespace {

struct Span {
    const char* name;
    float milliseconds; // how far the step's clock is ahead of the match's
    bool paused;
};

// Every test starts from the same saved state of the one match.
class FromSavedMatch : public SavedMatchTest {
  protected:
    static void SetUpTestSuite() {
        // Both tanks ready to fire, their shells flying off the arena.
        saveMatch(77, [] { cooldown1 = cooldown2 = 0.6f; });
    }
};

class StepBound : public FromSavedMatch, public testing::WithParamInterface<Span> {};

TEST_P(StepBound, OneStepRunsAtMostTheBoundWithFireHeld) {
    const Span& span = GetParam();
    const float start = GameClock;
    StepInput input;
    input.actions[0] = input.actions[1] = ACTION_FIRE | ACTION_FORWARD;
    input.pause = span.paused;
    input.clock = start + span.milliseconds;
    // Some steps in, so that the step's shells are in flight and laying smoke.
    for (float clock = start + 25; clock < start + 200; clock += 25) {
        StepInput early = input;
        early.pause = 0;
        early.clock = clock;
        advanceMatch(&matchStage().device, early);
    }
    const float before = GameClock;
    input.clock = before + span.milliseconds;
    advanceMatch(&matchStage().device, input);

    const float ran = std::min(span.milliseconds, MAX_STEP_MILLISECONDS);
    EXPECT_NEAR(GameClock, before + ran, 0.01f) << "the step's clock is the bounded one";
    EXPECT_NEAR(matchTime * 1000, before + ran, 0.01f);
    EXPECT_LE(StepTime, MAX_STEP_MILLISECONDS * 0.001f + 1e-5f);
    // One shell each at the start and one more each at most, with the bound's game time.
    EXPECT_LE(listLength(stagePlayfield().projectiles), 4u);
    EXPECT_LE(listLength(stagePlayfield().particles), 400u);
}

const Span SPANS[] = {
    {"a frame", 25, false},
    {"the bound", MAX_STEP_MILLISECONDS, false},
    {"a second", 1000, false},
    {"two minutes away", 120e3f, false},
    {"two minutes paused", 120e3f, true},
};

INSTANTIATE_TEST_SUITE_P(Spans, StepBound, testing::ValuesIn(SPANS),
                         [](const testing::TestParamInfo<Span>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The local game after frames without a display: the absence does not become game time, and
// the frames after it run 25 ms each again.
TEST_F(FromSavedMatch, TheLocalGameDropsAnAbsence) {
    const float before = GameClock;
    GameClock += 120e3f;
    ASSERT_EQ(runMatchFrame(&matchStage().device), S_OK);
    EXPECT_NEAR(GameClock, before + MAX_STEP_MILLISECONDS, 0.01f);
    GameClock += 25;
    runMatchFrame(&matchStage().device);
    EXPECT_NEAR(GameClock, before + MAX_STEP_MILLISECONDS + 25, 0.01f);
}

// Fire held through a pause fires the shells of the whole pause at once, but of no more than
// MAX_FIRE_CATCH_UP_SECONDS of it: no pause, however long, makes one step's shells unbounded.
TEST_F(FromSavedMatch, FireHeldThroughALongPauseCatchesUpOnlySoFar) {
    StepInput input;
    input.actions[0] = input.actions[1] = ACTION_FIRE;
    input.clock = GameClock;
    for (int step = 0; step < 4; ++step) {
        input.clock += 25;
        advanceMatch(&matchStage().device, input);
    }
    const size_t before = listLength(stagePlayfield().projectiles);
    input.pause = 1;
    for (int step = 0; step < 20 * 60 * 4; ++step) { // twenty minutes
        input.clock += MAX_STEP_MILLISECONDS;
        advanceMatch(&matchStage().device, input);
    }
    input.pause = 0;
    input.clock += 25;
    advanceMatch(&matchStage().device, input);
    const size_t burst = listLength(stagePlayfield().projectiles) - before;
    const size_t most = 2 * static_cast<size_t>(MAX_FIRE_CATCH_UP_SECONDS / 0.6f + 2);
    EXPECT_GT(burst, most / 2) << "the pause's shells were not fired";
    EXPECT_LE(burst, most);
}

} // namespace
