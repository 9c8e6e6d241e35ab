// A key pressed and let go again between two steps: the one-shot actions still see it (Return
// after a wreck starts the next round; a replay's Right, Left and Space change its speed and
// pause it), once; the held controls keep reading the keys as they are at the step, so a fire
// tap that ended before the step fires nothing.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "game/match_rules.h"
#include "input/local_input.h"
#include "input/recorded_match.h"
#include "platform/win32.h"
#include "scene/key_table.h"
#include "tests/support/match_stage.h"

namespace {

// Down and up again, as the window procedure takes the two messages.
void tap(int key) {
    noteKeyDown(key);
    KeyTable[key] = 0;
}

// A replay of an empty recording, whose viewer keys are read at each of its steps.
struct Replay {
    Recording recording;
    ReplayDriver driver{recording};
    void step() { driver.runFrame(&matchStage().device); }
};

struct TapCase {
    const char* name;
    int key;
    // What the steps after the tap show: true when the action was taken at the first of them.
    std::function<bool(Replay& replay)> firstStepSawIt;
    std::function<bool(Replay& replay)> secondStepSawIt;
    bool expected;
};

void PrintTo(const TapCase& c, std::ostream* out) {
    *out << c.name;
}

bool nextRoundAsked() {
    alive1 = 0; // a wreck: the round may end
    bool asked = composeLocalStep(25).newRound != 0;
    alive1 = 1;
    return asked;
}

bool fires() {
    return (composeLocalStep(25).actions[1] & ACTION_FIRE) != 0;
}

const TapCase CASES[] = {
    {"Return", VK_RETURN, [](Replay&) { return nextRoundAsked(); },
     [](Replay&) { return nextRoundAsked(); }, true},
    {"ReplayFaster", VK_RIGHT, [](Replay& r) { r.step(); return r.driver.speed() == 2; },
     [](Replay& r) { r.step(); return r.driver.speed() == 4; }, true},
    {"ReplayPause", VK_SPACE, [](Replay& r) { r.step(); return r.driver.paused(); },
     [](Replay& r) { r.step(); return !r.driver.paused(); }, true},
    {"HeldFire", VK_CONTROL, [](Replay&) { return fires(); }, [](Replay&) { return fires(); },
     false},
};

class ShortPresses : public testing::TestWithParam<TapCase> {
  protected:
    void SetUp() override {
        matchStage();
        MatchStage::releaseAllKeys();
        forgetKeyPresses();
    }
};

TEST_P(ShortPresses, ATapBetweenStepsReachesOneShotActionsOnce) {
    const TapCase& c = GetParam();
    Replay replay;
    tap(c.key);
    EXPECT_EQ(c.firstStepSawIt(replay), c.expected) << "the step after the tap";
    forgetKeyPresses();
    EXPECT_FALSE(c.secondStepSawIt(replay)) << "the step after that";
}

INSTANTIATE_TEST_SUITE_P(Keys, ShortPresses, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<TapCase>& info) {
                             return std::string(info.param.name);
                         });

// A key held across steps is one press, however many key-down messages its auto-repeat sends.
TEST(KeyPresses, AnAutoRepeatIsNoNewPress) {
    MatchStage::releaseAllKeys();
    forgetKeyPresses();
    noteKeyDown(VK_RETURN);
    EXPECT_TRUE(keyPressedSinceStep(VK_RETURN));
    forgetKeyPresses();
    noteKeyDown(VK_RETURN);
    EXPECT_FALSE(keyPressedSinceStep(VK_RETURN));
    EXPECT_EQ(KeyTable[VK_RETURN], 1);
    KeyTable[VK_RETURN] = 0;
}

} // namespace
