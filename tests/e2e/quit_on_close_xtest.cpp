// Closing the window ends the program with exit code 0.
#include <gtest/gtest.h>

#include "tests/support/play_harness.h"

namespace {

// Runs the program with no frame limit, so that a normal end can come only from the close event.
constexpr int CLOSE = 20;

TEST(QuitOnClose, ClosingTheWindowEndsTheProgram) {
    play::Script script;
    script.name = "quit_on_close";
    script.frames = 0;
    script.audio = play::Audio::Discard;
    script.inputs.push_back(play::changeWindow(CLOSE, testing_win32::WindowChange::Close));
    play::Played played = play::play(script);

    EXPECT_EQ(played.exitCode, 0);
    EXPECT_FALSE(played.overran);
    // The close is given ahead of present 20, so 19 is the last.
    EXPECT_EQ(played.presents, CLOSE - 1);
}

} // namespace
