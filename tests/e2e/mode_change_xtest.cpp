// A desktop mode change that resizes nothing (another refresh rate or pixel format) brings the
// window no repaint; the program still makes its display anew and plays on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "app/app_state.h"
#include "platform/testing_display.h"
#include "tests/support/play_harness.h"

namespace {

constexpr int CHANGE = 20, END = 60;

TEST(ModeChange, WithoutARepaintTheDisplayIsMadeAnewAndTheMatchGoesOn) {
    // Without recovery the program presents nothing more and the script never ends.
    alarm(60);
    std::map<int, float> clock;
    std::map<int, unsigned> displaysMade;
    play::Script script;
    script.name = "mode_change";
    script.frames = END;
    script.captures = {END - 1};
    script.inputs.push_back({CHANGE, false, [](HWND) { display_testing::changeDesktopMode(); }});
    script.onFrame = [&](int present) {
        clock[present] = GameClock;
        displaysMade[present] = display_testing::heldObjects().displaysMade;
    };
    const play::Played played = play::play(script);
    alarm(0);
    EXPECT_EQ(played.exitCode, 0);
    EXPECT_EQ(played.presents, END);
    EXPECT_EQ(displaysMade[END - 1], displaysMade[CHANGE - 1] + 1);
    EXPECT_GT(clock[END - 1], clock[CHANGE - 1] + 25 * 30) << "the match steps on after it";
    EXPECT_EQ(played.frame(END - 1).width, 800);
}

} // namespace
