// The frame after a jump in a replay (Home, End, `,` while paused, Left held to rewind) draws
// the match as it stands after the jump: the poses kept before it are not blended in. An
// ordinary step is drawn between its two poses, which shows that the comparison sees a blend.
// Tank 2 drives and turns all through the recording, so that no two steps pose it alike.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "game/drawn_motion.h"
#include "input/recorded_match.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "replay/replay_viewer.h"
#include "scene/key_table.h"
#include "scene/step_clock.h"
#include "tests/support/match_stage.h"
#include "tests/support/staged_replay.h"

namespace {

constexpr uint32_t RECORDED_STEPS = 120;
constexpr uint32_t START = 80;
// Left held this many frames rewinds, as the viewer has it; the rewind here holds it longer.
constexpr int HOLD_FRAMES = 10;
constexpr int REWIND_FRAMES = 12;

StepInput driving() {
    StepInput step;
    step.actions[1] = ACTION_FORWARD | ACTION_TURN_LEFT;
    return step;
}

struct Replay : StagedReplay {
    Replay() : StagedReplay(11, RECORDED_STEPS, driving()) {}

    // One frame of one step, as the frame step runs it: the poses kept before the step.
    void frame() {
        keepDrawnPoses();
        viewer.runFrame(&matchStage().device);
        forgetKeyPresses();
    }
    // One frame with the key down through it.
    void frameWith(int key) {
        noteKeyDown(key);
        frame();
        KeyTable[key] = 0;
    }
};

// The matrices the frame's picture sets, drawn between the kept poses and the newest by the
// fraction.
std::vector<D3DMATRIX> drawnTransforms(float fraction) {
    RecordingDevice& device = matchStage().device;
    device.forgetCalls();
    drawSceneBetweenSteps(&device, fraction, 0);
    std::vector<D3DMATRIX> transforms;
    for (const DeviceCall* call : device.callsNamed("SetTransform"))
        transforms.push_back(call->matrix);
    return transforms;
}

bool drawnAsItStands() {
    std::vector<D3DMATRIX> between = drawnTransforms(0.5f), newest = drawnTransforms(1);
    return between.size() == newest.size() &&
           std::memcmp(between.data(), newest.data(), between.size() * sizeof(D3DMATRIX)) == 0;
}

struct JumpCase {
    const char* name;
    std::function<void(Replay&)> jump;
    uint32_t landsAt;
};

void PrintTo(const JumpCase& c, std::ostream* out) {
    *out << c.name;
}

void pause(Replay& replay) {
    replay.frameWith(VK_SPACE);
}

const JumpCase JUMPS[] = {
    // Back to the start, and the first step played there.
    {"Home", [](Replay& r) { r.frameWith(VK_HOME); }, 1},
    {"End", [](Replay& r) { r.frameWith(VK_END); }, RECORDED_STEPS},
    {"StepBack",
     [](Replay& r) {
         pause(r);
         r.frameWith(VK_OEM_COMMA);
     },
     START - 1},
    // Played on while Left is held short of rewinding, then one step back a frame.
    {"Rewind",
     [](Replay& r) {
         KeyTable[VK_LEFT] = 1;
         for (int i = 0; i < REWIND_FRAMES; ++i)
             r.frame();
         KeyTable[VK_LEFT] = 0;
     },
     START + (HOLD_FRAMES - 1) - (REWIND_FRAMES - (HOLD_FRAMES - 1))},
};

class ReplaySeekDrawing : public testing::TestWithParam<JumpCase> {
  protected:
    void SetUp() override {
        matchStage();
        MatchStage::releaseAllKeys();
        forgetKeyPresses();
        while (replay.viewer.position() < START)
            replay.frame();
    }
    void TearDown() override { MatchStage::releaseAllKeys(); }

    Replay replay;
};

TEST_P(ReplaySeekDrawing, TheFrameAfterAJumpIsNotBlendedAcrossIt) {
    GetParam().jump(replay);
    ASSERT_EQ(replay.viewer.position(), GetParam().landsAt);
    EXPECT_TRUE(drawnAsItStands());
}

INSTANTIATE_TEST_SUITE_P(Jumps, ReplaySeekDrawing, testing::ValuesIn(JUMPS),
                         [](const testing::TestParamInfo<JumpCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ReplayStepDrawing, AStepPlayedOnIsDrawnBetweenItsPoses) {
    matchStage();
    MatchStage::releaseAllKeys();
    forgetKeyPresses();
    Replay replay;
    while (replay.viewer.position() < START)
        replay.frame();
    EXPECT_FALSE(drawnAsItStands());
}

} // namespace
