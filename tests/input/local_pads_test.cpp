// The pads in the step composition, beside the keyboard, with virtual pads plugged into this
// process.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "app/app_state.h"
#include "game/match_rules.h"
#include "input/local_input.h"
#include "input/local_pads.h"
#include "platform/testing_pads.h"
#include "platform/win32.h"

namespace {

constexpr int TANK1 = 0, TANK2 = 1;

// The keyboard table and the alive flags are program-wide, so each test clears them on the way in
// and again on the way out. Both tanks start alive, which makes a press of Start mean pause.
class LocalPads : public testing::Test {
  protected:
    void SetUp() override {
        testing_pads::reset();
        std::fill(std::begin(KeyTable), std::end(KeyTable), 0);
        alive1 = alive2 = 1;
        startLocalPads();
        // Plugged in after startLocalPads, so the pad arrives while the pads are already running.
        // A failed plug-in is fatal here, and the test body is then skipped.
        pad = testing_pads::plugIn();
        ASSERT_GE(pad, 0) << SDL_GetError();
    }
    void TearDown() override {
        stopLocalPads();
        testing_pads::reset();
        std::fill(std::begin(KeyTable), std::end(KeyTable), 0);
        alive1 = alive2 = 1;
    }

    // The messages of a frame, then its step's input.
    StepInput step() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        return composeLocalStep(GameClock);
    }
    StepInput pressStart(bool down) {
        testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_START, down);
        return step();
    }

    int pad = -1;
};

// The lone pad drives tank 2, as does the A key, so forward from the pad and turn left from the
// key are joined in one set of bits. VK_UP belongs to tank 1, which gets forward from it and
// nothing from the pad.
TEST_F(LocalPads, ThePadAndTheKeysOfItsTankDriveItTogether) {
    testing_pads::setButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    KeyTable['A'] = 1;
    KeyTable[VK_UP] = 1;
    StepInput input = step();
    EXPECT_EQ(input.actions[TANK2], ACTION_FORWARD | ACTION_TURN_LEFT);
    EXPECT_EQ(input.actions[TANK1], ACTION_FORWARD);
}

TEST_F(LocalPads, StartPausesTheStepsUntilPressedAgainThenAfterAWreckStartsTheNextRound) {
    EXPECT_EQ(pressStart(true).pause, 1);
    EXPECT_EQ(pressStart(false).pause, 1);
    EXPECT_EQ(pressStart(true).pause, 0);
    EXPECT_EQ(pressStart(false).newRound, 0);
    alive1 = 0;
    StepInput afterWreck = pressStart(true);
    EXPECT_EQ(afterWreck.newRound, 1);
    EXPECT_EQ(afterWreck.pause, 0);
    // Start is still down from the step before, so this step sees no new press.
    EXPECT_EQ(step().newRound, 0) << "one press, one round";
}

} // namespace
