// The windowed build: minimising in the middle of a match stops it, restoring re-creates the
// display device, and the match goes on where it was, with its textures and its sounds.
#include <gtest/gtest.h>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

// Without a window manager the maximised window keeps the picture's 800 by 600: the user's
// resizing is played by giving it 640 by 480, then 800 by 600 again.
constexpr int SHRUNK = 2, RESIZED_BACK = 3;
// Tank 1's turret swung by 20 degrees, so the match is not as it started; tank 2 fires away
// from tank 1, so the shell's smoke and flash are in the air when the window is minimised.
constexpr int SWING = 10, SWING_END = 30, FIRST_SHOT = 50;
// Minimised after frame 59; restored as soon as the program waits. Frame 60 is the repaint of
// the new device, 61 the first frame step after it.
constexpr int BEFORE = 59, MINIMISE = 60, REPAINT = 60, AFTER = 61;
constexpr int DRIVE = 70, DRIVE_END = 100, FIRE = 110, END = 130;

class WindowedRestore : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = "windowed_restore";
        script.frames = END;
        script.captures = {BEFORE, REPAINT, AFTER, DRIVE, DRIVE_END};
        script.windowFrames = true;
        script.inputs.push_back(play::resizeWindow(SHRUNK, 640, 480));
        script.inputs.push_back(play::resizeWindow(RESIZED_BACK, 800, 600));
        play::hold(script.inputs, SDL_SCANCODE_KP_7, SWING, SWING_END);
        play::hold(script.inputs, SDL_SCANCODE_LCTRL, FIRST_SHOT, FIRST_SHOT + 2);
        script.inputs.push_back(
            play::changeWindow(MINIMISE, testing_win32::WindowChange::Minimize));
        script.inputs.push_back(
            play::changeWindowWhenBlocked(MINIMISE, testing_win32::WindowChange::Restore));
        play::hold(script.inputs, SDL_SCANCODE_UP, DRIVE, DRIVE_END);
        script.inputs.push_back(play::press(FIRE, SDL_SCANCODE_LCTRL));
        // Each sound is played to its end in real time.
        script.inputs.push_back(play::waitRealTime(DRIVE + 2, 1400));
        script.inputs.push_back(play::waitRealTime(FIRE + 2, 1000));
        script.prepare = [] {
            display_testing::failContextCreation([](DWORD, DWORD, DWORD) {
                creations.push_back(display_testing::presentCount());
                return false;
            });
        };
        played = new play::Played(play::play(script));
    }
    static void TearDownTestSuite() { delete played; }

    static const display_testing::Frame& frame(int n) { return played->frame(n); }

    static play::Played* played;
    // The presents made before each rendering context was created.
    static std::vector<int> creations;
};
play::Played* WindowedRestore::played = nullptr;
std::vector<int> WindowedRestore::creations;

TEST_F(WindowedRestore, TheProgramRanTheWholeScript) {
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_EQ(played->presents, END);
    // The window's back buffer is its client area.
    EXPECT_EQ(frame(AFTER).width, 800);
    EXPECT_EQ(played->capture(AFTER).window.width, 800);
}

// At the start, when the window got each new size, and when it was restored.
TEST_F(WindowedRestore, EveryResizeAndRestoreCreatesTheDeviceAnew) {
    EXPECT_EQ(creations, (std::vector<int>{0, SHRUNK - 1, RESIZED_BACK - 1, MINIMISE - 1}));
}

// No frame step ran while the window was minimised: the first step after the restore draws
// the match as the last one before, with every texture in place. Only the smoke and fire
// left of the tanks have moved on by one step.
TEST_F(WindowedRestore, TheMatchGoesOnWhereItWasWithItsTextures) {
    EXPECT_EQ(played->capture(AFTER).gameClock - played->capture(BEFORE).gameClock, 25);
    const Region stillPart = {260, 0, 800, 600};
    EXPECT_EQ(play::countChanged(frame(BEFORE), frame(AFTER), stillPart, 0), 0);
    const Region smoke = {0, 200, 260, 360};
    EXPECT_GT(play::countChanged(frame(BEFORE), frame(AFTER), smoke), 0);
    EXPECT_LT(play::countChanged(frame(BEFORE), frame(AFTER), smoke), 3000);
    EXPECT_GE(play::countPixels(frame(AFTER), ARENA_BAND, tank1Colour), 2000);
    // And it goes on: tank 1 drives away from tank 2.
    EXPECT_GT(tankGap(frame(DRIVE_END)), tankGap(frame(DRIVE)) + 8);
}

// The recording starts anew with every opening of the audio device, so what it holds was
// played after the restore: the start of the drive and the shot.
TEST_F(WindowedRestore, SoundsPlayAfterTheRestore) {
    EXPECT_GE(play::findSound(played->audio, "SOUNDS/ROZJEZD.WAV").match, 0.75);
    EXPECT_GE(play::findSound(played->audio, "SOUNDS/ZVUK3.WAV").match, 0.75);
}

} // namespace
