// Escape pressed does nothing: the match goes on. Released, it ends the program with exit code 0.
#include <gtest/gtest.h>

#include <map>

#include "app/app_state.h"
#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

constexpr int DRIVE = 10, ESCAPE_DOWN = 20, HELD = 30, STILL_HELD = 55, ESCAPE_UP = 60;

TEST(QuitOnEscape, PressingDoesNothingReleasingEnds) {
    play::Script script;
    script.name = "quit_on_escape";
    // No end of its own: the script's Escape ends it.
    script.frames = 0;
    script.captures = {HELD, STILL_HELD};
    script.inputs.push_back(play::press(DRIVE, SDL_SCANCODE_UP));
    script.inputs.push_back(play::press(ESCAPE_DOWN, SDL_SCANCODE_ESCAPE));
    script.inputs.push_back(play::release(ESCAPE_UP, SDL_SCANCODE_ESCAPE));
    std::map<int, int> escapeKey;
    script.onFrame = [&](int present) { escapeKey[present] = KeyTable[VK_ESCAPE]; };
    play::Played played = play::play(script);

    EXPECT_EQ(played.exitCode, 0);
    EXPECT_FALSE(played.overran);
    // The release came after frame 59; the program ended before drawing another.
    EXPECT_EQ(played.presents, ESCAPE_UP - 1);
    // While Escape was down the game saw no key and went on: tank 1 drove on.
    for (const auto& [present, down] : escapeKey)
        EXPECT_EQ(down, 0) << "frame " << present;
    EXPECT_GT(tank1At(played.frame(STILL_HELD)).x, tank1At(played.frame(HELD)).x + 5);
}

} // namespace
