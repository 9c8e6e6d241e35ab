// The real program, build/run/duel, driven by real X events: tank 1 drives, Alt+Enter makes the
// full-screen window an ordinary, resizable one and the match goes on with tank 1 where it had
// driven to; Alt+Enter again makes it full screen, and Escape ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_shot.h"

namespace {

using namespace match_view;
using program_run::output;

// The tanks' band of the 800 by 600 picture, scaled to the 1024 by 768 screen.
constexpr Region SCREEN_ARENA = {0, 218, 1024, 550};

// Tank 1's place on the screen; false when it is not there.
bool tank1On(const std::string& shotName, double* x, double* y) {
    display_testing::Frame shot = screenshot(play::outputDirectory() + "/" + shotName + ".png");
    return shot.width == 1024 && play::centroidOf(shot, SCREEN_ARENA, tank1Colour, x, y);
}

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TEST(DisplaySwitchProgram, AltEnterSwitchesTheWindowBothWaysWhileTheMatchGoesOn) {
    program_run::DuelProcess program(true);
    ASSERT_TRUE(program.started());
    std::string window =
        output("timeout 20 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window with the title appeared";
    output("xdotool windowfocus --sync " + window);
    pause(700);
    // A loaded machine may take a while to draw the first frames.
    double startX = 0, startY = 0;
    bool shown = false;
    for (int look = 0; look < 240 && !shown; ++look) {
        shown = tank1On("display_switch_program_start", &startX, &startY);
        if (!shown)
            pause(250);
    }
    ASSERT_TRUE(shown);

    output("xdotool keydown --window " + window + " Up");
    pause(1000);
    output("xdotool keyup --window " + window + " Up");
    pause(900);
    double drivenX = 0, drivenY = 0;
    ASSERT_TRUE(tank1On("display_switch_program_driven", &drivenX, &drivenY));
    ASSERT_GT(drivenX, startX + 5) << "tank 1 did not drive";

    // The size hints say what kind of window it is: an ordinary one may be sized down to the
    // game's smallest size; the full-screen one is held at the desktop's size.
    const std::string hints = "xprop -id " + window + " WM_NORMAL_HINTS";
    output("xdotool key --window " + window + " alt+Return");
    pause(700);
    EXPECT_NE(output(hints).find("minimum size: 100 by 100"), std::string::npos) << output(hints);
    double windowedX = 0, windowedY = 0;
    ASSERT_TRUE(tank1On("display_switch_program_windowed", &windowedX, &windowedY));
    EXPECT_NEAR(windowedX, drivenX, 12) << "tank 1 is not where it was";
    EXPECT_NEAR(windowedY, drivenY, 12);

    output("xdotool key --window " + window + " alt+Return");
    pause(700);
    EXPECT_NE(output(hints).find("minimum size: 1024 by 768"), std::string::npos) << output(hints);
    double fullX = 0, fullY = 0;
    ASSERT_TRUE(tank1On("display_switch_program_full_screen", &fullX, &fullY));
    EXPECT_NEAR(fullX, drivenX, 12);

    output("xdotool key --window " + window + " Escape");
    EXPECT_EQ(program.waitForExit(10), 0);
}

} // namespace
