// F12 in the middle of a match: the picture of the next present, as the window shows it, saved
// as a PNG in the pictures folder, and a short notice of it on the screen afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <string>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"
#include "tests/support/screen_shot.h"

namespace {

namespace fs = std::filesystem;
using namespace match_view;

// F12 is given right after present 29, so present 30 is the picture taken.
constexpr int SHOT = 30, NOTICE = 40, END = 60;
// The notice's place in the 800 by 600 picture.
constexpr Region NOTICE_PLACE = {200, 550, 640, 590};

class Screenshot : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = (fs::current_path() / "e2e" / "screenshots").string();
        fs::remove_all(folder);
        setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
        play::Script script;
        script.name = "screenshot";
        script.frames = END;
        script.captures = {SHOT - 1, SHOT, NOTICE};
        script.windowFrames = true;
        play::hold(script.inputs, SDL_SCANCODE_LEFT, 5, SHOT + 5);
        script.inputs.push_back(play::press(SHOT, SDL_SCANCODE_F12));
        script.inputs.push_back(play::release(SHOT + 1, SDL_SCANCODE_F12));
        played = new play::Played(play::play(script));
    }
    static void TearDownTestSuite() { delete played; }

    static play::Played* played;
    static std::string folder;
};
play::Played* Screenshot::played = nullptr;
std::string Screenshot::folder;

bool noticeColour(play::Rgb p) {
    return (p.r >= 200 && p.g >= 200 && p.b <= 40) || (p.r >= 200 && p.g <= 40 && p.b <= 40);
}

TEST_F(Screenshot, F12SavesTheFrameAsAPngNamedWithTheTime) {
    ASSERT_EQ(played->exitCode, 0);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex(R"(duel-\d{4}-\d\d-\d\d-\d{6}\.png)")))
        << files[0];

    const display_testing::Frame saved = readPng(files[0].string());
    const display_testing::Frame& shown = played->capture(SHOT).window;
    ASSERT_EQ(saved.width, shown.width);
    ASSERT_EQ(saved.height, shown.height);
    EXPECT_EQ(play::countChanged(saved, shown, {0, 0, shown.width, shown.height}, 2), 0);
    // Tank 1 turned between the frames before and after: the file is that one present.
    const display_testing::Frame& before = played->capture(SHOT - 1).window;
    EXPECT_GT(play::countChanged(saved, before, {0, 0, shown.width, shown.height}, 2), 0);
}

TEST_F(Screenshot, TheScreenSaysSoAfterwardsAndNotInThePicture) {
    EXPECT_EQ(play::countPixels(played->frame(SHOT), NOTICE_PLACE, noticeColour), 0);
    EXPECT_GT(play::countPixels(played->frame(NOTICE), NOTICE_PLACE, noticeColour), 100);
}

} // namespace
