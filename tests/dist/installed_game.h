// The installed game as a player meets it: a fresh temporary folder for a prefix or a root,
// and the program started from the file-system root with a home of its own, showing the match
// on the virtual display and ending on Escape.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_shot.h"

namespace installed_game {

namespace fs = std::filesystem;
using program_run::output;

class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "duel-installed-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty())
            fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Every file under a folder with its size and time of last change.
inline std::map<std::string, std::pair<uintmax_t, fs::file_time_type>>
filesUnder(const fs::path& root) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = {entry.file_size(),
                                                                entry.last_write_time()};
    return files;
}

// The tanks' band of the 800 by 600 picture, scaled to the 1024 by 768 screen.
constexpr play::Region SCREEN_ARENA = {0, 218, 1024, 550};

// Starts the program from "/", with home, configuration and data folders under home.
inline void expectShowsTheMatch(const fs::path& program, const fs::path& home,
                                const std::string& shotName) {
    program_run::DuelProcess game(program_run::Launch{
        program.string(),
        "/",
        {},
        {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
         "XDG_DATA_HOME=" + (home / "data").string()},
        true,
        {}});
    ASSERT_TRUE(game.started());
    std::string window =
        output("timeout 20 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window with the title appeared";
    output("xdotool windowfocus --sync " + window);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    display_testing::Frame shot = screenshot(play::outputDirectory() + "/" + shotName + ".png");
    ASSERT_EQ(shot.width, 1024);
    // The panel's headline in the top-left, both tanks side by side: the game found its files.
    EXPECT_GE(play::countPixels(shot, {130, 60, 420, 120}, play::near({0, 240, 0}, 16)), 200);
    double tank1X = 0, tank1Y = 0, tank2X = 0, tank2Y = 0;
    EXPECT_TRUE(play::centroidOf(shot, SCREEN_ARENA, match_view::tank1Colour, &tank1X, &tank1Y));
    EXPECT_TRUE(
        play::densestWindow(shot, SCREEN_ARENA, 76, 46, match_view::tank2Colour, &tank2X, &tank2Y));
    EXPECT_GT(tank1X, 600);
    EXPECT_LT(tank2X, 420);

    output("xdotool key --window " + window + " Escape");
    EXPECT_EQ(game.waitForExit(10), 0);
}

} // namespace installed_game
