// The real program, build/run/duel, on its own virtual display (1024 by 768) and driven by real X
// events: it starts and shows the match, tank 1 drives on the arrow key, and Escape ends it.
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

class DuelSmoke : public testing::Test {
  protected:
    // The program as it is run; its complaints about the missing sound card aside.
    void SetUp() override { ASSERT_TRUE(program.started()); }

    program_run::DuelProcess program{true};
};

// The tanks' band of the 800 by 600 picture, scaled to the screen.
constexpr Region SCREEN_ARENA = {0, 218, 1024, 550};

TEST_F(DuelSmoke, ShowsTheMatchDrivesOnTheArrowKeyAndEndsOnEscape) {
    std::string window =
        output("timeout 20 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window with the title appeared";
    output("xdotool windowfocus --sync " + window);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    display_testing::Frame start = screenshot(play::outputDirectory() + "/duel_smoke_start.png");
    ASSERT_EQ(start.width, 1024);
    ASSERT_EQ(start.height, 768);
    // The panel's headline in the top-left, both tanks side by side.
    EXPECT_GE(play::countPixels(start, {130, 60, 420, 120}, play::near({0, 240, 0}, 16)), 200);
    double tank1X = 0, tank1Y = 0, tank2X = 0, tank2Y = 0;
    ASSERT_TRUE(play::centroidOf(start, SCREEN_ARENA, tank1Colour, &tank1X, &tank1Y));
    ASSERT_TRUE(play::densestWindow(start, SCREEN_ARENA, 76, 46, tank2Colour, &tank2X, &tank2Y));
    EXPECT_GT(tank1X, 600);
    EXPECT_LT(tank2X, 420);
    EXPECT_NEAR(tank1Y, tank2Y, 20);

    // Tank 1 drives forward, away from tank 2, for about a second.
    output("xdotool keydown --window " + window + " Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    output("xdotool keyup --window " + window + " Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    display_testing::Frame driven = screenshot(play::outputDirectory() + "/duel_smoke_driven.png");
    ASSERT_EQ(driven.width, 1024);
    double movedX = 0, movedY = 0;
    ASSERT_TRUE(play::centroidOf(driven, SCREEN_ARENA, tank1Colour, &movedX, &movedY));
    EXPECT_GT(movedX, tank1X + 5) << "tank 1 did not drive";

    output("xdotool key --window " + window + " Escape");
    EXPECT_EQ(program.waitForExit(10), 0);
}

} // namespace
