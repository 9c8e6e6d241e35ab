// A step simulated again starts only the sounds it did not start before; the sounds only a
// wrong prediction started are the ones to stop.
#include <gtest/gtest.h>

#include "net/sound_ledger.h"

namespace {

constexpr int SHOT = 2, HIT = 5, START = 3;

TEST(SoundLedger, StepsSimulatedTheFirstTimeStartEverySound) {
    SoundLedger ledger;
    ledger.beginStep(0, false);
    EXPECT_TRUE(ledger.admit(SHOT));
    EXPECT_TRUE(ledger.admit(HIT));
    ledger.beginStep(1, false);
    EXPECT_TRUE(ledger.admit(SHOT));
}

TEST(SoundLedger, ACorrectionStartsOnlyNewSoundsAndNamesThoseThatDidNotHappen) {
    SoundLedger ledger;
    // First simulated on predictions: a shot at 4, a hit at 5, a start at 6.
    ledger.beginStep(4, false);
    ledger.admit(SHOT);
    ledger.beginStep(5, false);
    ledger.admit(HIT);
    ledger.beginStep(6, false);
    ledger.admit(START);
    ledger.beginStep(7, false);

    ledger.correctionStarted();
    ledger.beginStep(4, true);
    EXPECT_FALSE(ledger.admit(SHOT)); // it sounded already
    ledger.beginStep(5, true);        // the hit does not happen after all
    ledger.beginStep(6, true);
    EXPECT_FALSE(ledger.admit(START));
    EXPECT_TRUE(ledger.admit(HIT)); // a hit there instead: late, but once
    uint32_t stop = ledger.correctionEnded();
    // The hit of step 5 did not happen, but a hit sounds at step 6: nothing to stop.
    EXPECT_EQ(stop, 0u);

    ledger.correctionStarted();
    ledger.beginStep(6, true);
    EXPECT_FALSE(ledger.admit(START));
    EXPECT_EQ(ledger.correctionEnded(), 1u << HIT);

    // Simulating the present afterwards starts its sounds as ever.
    ledger.beginStep(7, false);
    EXPECT_TRUE(ledger.admit(SHOT));
}

TEST(SoundLedger, AStepSimulatedAgainTwiceStillSoundsOnce) {
    SoundLedger ledger;
    ledger.beginStep(10, false);
    ledger.admit(SHOT);
    for (int correction = 0; correction < 2; ++correction) {
        ledger.correctionStarted();
        ledger.beginStep(10, true);
        EXPECT_FALSE(ledger.admit(SHOT));
        EXPECT_EQ(ledger.correctionEnded(), 0u);
    }
}

} // namespace
