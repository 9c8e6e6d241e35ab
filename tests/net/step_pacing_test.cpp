// The side ahead waits single frames until level; the side behind and sides level never wait.
#include <gtest/gtest.h>

#include "net/step_pacing.h"

namespace {

struct PaceCase {
    int localAhead;
    int remoteAhead;
    bool waits;
};

TEST(StepPacing, OnlyTheSideAheadBySomeStepsWaitsAndNeverTwoFramesRunning) {
    const PaceCase cases[] = {
        {0, 0, false}, {1, 0, false}, {1, -1, true}, {4, -4, true}, {-4, 4, false}, {3, 3, false},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.localAhead << " " << c.remoteAhead);
        StepPacing pacing;
        int waits = 0;
        bool lastWaited = false;
        for (int frame = 0; frame < 100; ++frame) {
            pacing.observe(c.localAhead, c.remoteAhead);
            bool waited = pacing.waitThisFrame();
            EXPECT_FALSE(waited && lastWaited);
            waits += waited;
            lastWaited = waited;
        }
        EXPECT_EQ(waits > 0, c.waits);
    }
}

TEST(StepPacing, HowFarAheadFromTheNewestStepAndHalfTheRoundTrip) {
    EXPECT_EQ(stepsAhead(100, 100, 0, 25), 0);
    EXPECT_EQ(stepsAhead(100, 96, 200, 25), 0); // 100 ms one way: 4 steps on their way
    EXPECT_EQ(stepsAhead(100, 90, 100, 25), 8);
    EXPECT_EQ(stepsAhead(90, 100, 0, 25), -10);
    EXPECT_EQ(stepsAhead(1000, 0, 0, 25), 127);
}

} // namespace
