// A key pressed and let go again between two steps: the one-shot actions still see it (Return
// after a wreck starts the next round; a replay's Right, Left and Space change its speed and
// pause it, `,` and `.` step it back and on, Home and End go to its start and end; the waiting
// host's C copies the invite code), once; the held controls keep reading the keys as they are
// at the step, so a fire tap that ended before the step fires nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "game/match_rules.h"
#include "input/local_input.h"
#include "input/recorded_match.h"
#include "net/match/network_driver.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "replay/replay_viewer.h"
#include "scene/key_table.h"
#include "scene/step_clock.h"
#include "tests/support/match_stage.h"
#include "tests/support/staged_replay.h"

namespace {

// Down and up again, as the window procedure takes the two messages.
void tap(int key) {
    noteKeyDown(key);
    KeyTable[key] = 0;
}

// A replay of a recording of idle steps from the match as it stands, whose viewer keys are
// read at each of its steps. It starts some way in, playing or paused, so that a key's second
// action would show.
constexpr uint32_t RECORDED_STEPS = 100;
constexpr uint32_t START = 50;

struct Replay : StagedReplay {
    Replay() : StagedReplay(7, RECORDED_STEPS) {}
    void step() { viewer.runFrame(&matchStage().device); }
};

void playTo(Replay& replay, uint32_t position) {
    while (replay.at() < position)
        replay.step();
}

void pauseAt(Replay& replay, uint32_t position) {
    playTo(replay, position);
    noteKeyDown(VK_SPACE);
    replay.step();
    KeyTable[VK_SPACE] = 0;
    forgetKeyPresses();
    replay.step();
}

struct TapCase {
    const char* name;
    int key;
    // What the steps after the tap show: true when the action was taken at the first of them.
    std::function<bool(Replay& replay)> firstStepSawIt;
    std::function<bool(Replay& replay)> secondStepSawIt;
    bool expected;
    // Where the replay stands when the key is tapped.
    std::function<void(Replay& replay)> prepare = [](Replay&) {};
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
    {"ReplayFaster", VK_RIGHT,
     [](Replay& r) {
         r.step();
         return r.viewer.speedQuarters() == 8;
     },
     [](Replay& r) {
         r.step();
         return r.viewer.speedQuarters() == 16;
     },
     true},
    {"ReplaySlower", VK_LEFT,
     [](Replay& r) {
         r.step();
         return r.viewer.speedQuarters() == 2;
     },
     [](Replay& r) {
         r.step();
         return r.viewer.speedQuarters() == 1;
     },
     true},
    {"ReplayPause", VK_SPACE,
     [](Replay& r) {
         r.step();
         return r.viewer.paused();
     },
     [](Replay& r) {
         r.step();
         return !r.viewer.paused();
     },
     true},
    {"ReplayStepBack", VK_OEM_COMMA,
     [](Replay& r) {
         r.step();
         return r.at() == START - 1;
     },
     [](Replay& r) {
         r.step();
         return r.at() == START - 2;
     },
     true, [](Replay& r) { pauseAt(r, START); }},
    {"ReplayStepOn", VK_OEM_PERIOD,
     [](Replay& r) {
         r.step();
         return r.at() == START + 1;
     },
     [](Replay& r) {
         r.step();
         return r.at() == START + 2;
     },
     true, [](Replay& r) { pauseAt(r, START); }},
    // Back to the start, then on by the step it plays.
    {"ReplayStart", VK_HOME,
     [](Replay& r) {
         r.step();
         return r.at() == 1;
     },
     [](Replay& r) {
         r.step();
         return r.at() == 1;
     },
     true, [](Replay& r) { playTo(r, START); }},
    // At the end, paused; then Home, which a second End after it would undo.
    {"ReplayEnd", VK_END,
     [](Replay& r) {
         r.step();
         return r.at() == RECORDED_STEPS && r.viewer.paused();
     },
     [](Replay& r) {
         tap(VK_HOME);
         r.step();
         return r.at() == RECORDED_STEPS;
     },
     true, [](Replay& r) { playTo(r, START); }},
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
    c.prepare(replay);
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

// The host waiting for its joiner puts the invite code on the clipboard at a tap of C between
// two steps, once (without a display the clipboard cannot be had, and the host says so).
TEST(KeyPresses, ATapOfTheHostsInviteCodeKeyIsTakenOnce) {
    matchStage();
    MatchStage::releaseAllKeys();
    forgetKeyPresses();
    NetworkNotice problem;
    std::unique_ptr<NetworkDriver> host = NetworkDriver::start({true, 0, "", {}, false}, problem);
    ASSERT_TRUE(host) << problem.terminal;
    auto copiesIn = [&host] {
        testing::internal::CaptureStderr();
        host->runFrame(&matchStage().device);
        forgetKeyPresses();
        std::string said = testing::internal::GetCapturedStderr();
        // "the invite code is on the clipboard" or "the clipboard cannot be had".
        size_t copies = 0;
        for (size_t at = said.find("clipboard"); at != std::string::npos;
             at = said.find("clipboard", at + 1))
            ++copies;
        return copies;
    };
    copiesIn();
    tap('C');
    EXPECT_EQ(copiesIn(), 1u) << "the step after the tap";
    EXPECT_EQ(copiesIn(), 0u) << "the step after that";
}

} // namespace
