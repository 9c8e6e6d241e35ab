// The real program from `duel --menu`, by the keyboard alone and by the mouse alone: the local
// match and back to the title, the computer at hard, a replay of the recordings folder (which
// gives the title back when it ends), and the settings screen and back. A mode the menu chooses
// runs the program again with that mode's options, so its command line says what runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "input/recording.h"
#include "tests/support/menu_program.h"

namespace {

using namespace menu_program;
namespace fs = std::filesystem;

// Generous: a loaded machine starts the program slowly.
constexpr int START_SECONDS = 60;

enum class Driver { Keys, Mouse };

// The title's rows.
constexpr int LOCAL = 0, COMPUTER = 1, REPLAYS = 5, SETTINGS = 6, QUIT = 7;

class MenuProgramTest : public testing::TestWithParam<Driver> {
  protected:
    void choose(const MenuProgram& program, int row) const {
        if (GetParam() == Driver::Keys)
            program.chooseByKeys(row);
        else
            program.clickRow(row);
    }
    std::string name(const std::string& what) const {
        return what + (GetParam() == Driver::Keys ? "_keys" : "_mouse");
    }

    TestHome home;
};

TEST_P(MenuProgramTest, LocalMatchIsRecordedIntoTheFolder) {
    MenuProgram program(home, {"--menu", "--fullscreen"});
    ASSERT_TRUE(program.waitForTitle(START_SECONDS, picturePath(name("menu_title"))));
    choose(program, LOCAL);
    ASSERT_TRUE(
        program.waitForCommandLine("--record " + home.recordings().string() + "/", START_SECONDS))
        << program.commandLine();
    EXPECT_EQ(program.commandLine().find("--bot"), std::string::npos);
    ASSERT_TRUE(program.waitForMatch(START_SECONDS));
    if (GetParam() == Driver::Mouse)
        return; // the match menu opens by F10 or a pad's Back
    // F10, then "back to the title": the recording ends with the match and carries its score.
    program.key("F10");
    ASSERT_TRUE(program.waitForRows(5, START_SECONDS, picturePath("menu_match")));
    program.chooseByKeys(3);
    ASSERT_TRUE(program.waitForCommandLine("--record", START_SECONDS, false))
        << program.commandLine();
    ASSERT_TRUE(program.waitForTitle(START_SECONDS));
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(home.recordings()))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find("_local_0-0.rec"), std::string::npos) << names[0];
    Recording recording;
    EXPECT_EQ(loadRecording((home.recordings() / names[0]).string(), recording).error,
              RecordingError::None);
}

TEST_P(MenuProgramTest, ComputerAtHard) {
    MenuProgram program(home, {"--menu", "--fullscreen"});
    ASSERT_TRUE(program.waitForTitle(START_SECONDS));
    choose(program, COMPUTER);
    // Level from normal to hard, then play.
    if (GetParam() == Driver::Keys) {
        program.key("Down Right Down Return");
    } else {
        program.clickRow(1);
        program.clickRow(2);
    }
    ASSERT_TRUE(program.waitForCommandLine("--bot-level hard", START_SECONDS))
        << program.commandLine();
    EXPECT_NE(program.commandLine().find("--bot=2"), std::string::npos) << program.commandLine();
    EXPECT_TRUE(program.waitForMatch(START_SECONDS));
}

// A short match recorded by the program itself into the recordings folder.
void recordShortMatch(const TestHome& home, const fs::path& file) {
    fs::create_directories(file.parent_path());
    MenuProgram recorder(home, {"--record", file.string(), "--fullscreen"});
    ASSERT_TRUE(recorder.waitForMatch(START_SECONDS));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    recorder.key("Escape");
    ASSERT_EQ(recorder.waitForExit(START_SECONDS), 0);
}

TEST_P(MenuProgramTest, ReplayGivesTheTitleBackWhenItEnds) {
    const fs::path file = home.recordings() / "2026-12-20_10-00-00_local_2-1.rec";
    recordShortMatch(home, file);
    MenuProgram program(home, {"--menu", "--fullscreen"});
    ASSERT_TRUE(program.waitForTitle(START_SECONDS));
    choose(program, REPLAYS);
    choose(program, 0);
    ASSERT_TRUE(program.waitForCommandLine("--replay " + file.string(), START_SECONDS))
        << program.commandLine();
    ASSERT_TRUE(program.waitForCommandLine("--replay", START_SECONDS, false))
        << program.commandLine();
    // The title's new window gets the focus a window manager would give it: with none, the
    // focus may stay with the replay's window that is gone.
    ASSERT_TRUE(program.focusWindow(START_SECONDS));
    EXPECT_TRUE(program.waitForTitle(START_SECONDS));
}

TEST_P(MenuProgramTest, SettingsAndBackToTheTitle) {
    MenuProgram program(home, {"--menu", "--fullscreen"});
    ASSERT_TRUE(program.waitForTitle(START_SECONDS));
    choose(program, SETTINGS);
    // The settings' eleven rows: the last is the way back.
    ASSERT_TRUE(program.waitForRows(11, START_SECONDS, picturePath(name("menu_settings"))));
    if (GetParam() == Driver::Keys)
        program.key("Escape");
    else
        program.clickRow(10);
    EXPECT_TRUE(program.waitForTitle(START_SECONDS));
    // Escape at the title ends the program.
    if (GetParam() == Driver::Keys) {
        program.key("Escape");
        EXPECT_EQ(program.waitForExit(START_SECONDS), 0);
    } else {
        program.clickRow(QUIT);
        EXPECT_EQ(program.waitForExit(START_SECONDS), 0);
    }
}

// A mode that cannot start (here a recording that is not there) gives the title back, which says
// why at its foot, instead of a message box a pad cannot close.
TEST(MenuProgramStart, AModeThatCannotStartGivesTheTitleSayingWhy) {
    TestHome home;
    const std::string errors = (home.path() / "stderr").string();
    MenuProgram program(home, {"--menu", "--replay", "/nonexistent/old.rec", "--fullscreen"},
                        errors);
    ASSERT_TRUE(program.waitForTitle(START_SECONDS, picturePath("menu_start_problem")));
    display_testing::Frame frame = screenshot(picturePath("menu_start_problem"));
    int noticeLetters = 0;
    for (int y = 500; y < 560; ++y)
        for (int x = 214; x < 600; ++x)
            noticeLetters +=
                ((frame.pixel(x, y) >> 16) & 0xFF) > 200 && (frame.pixel(x, y) & 0xFF) < 80;
    EXPECT_GT(noticeLetters, 100);
    std::ifstream in(errors);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("cannot open the recording '/nonexistent/old.rec'"), std::string::npos)
        << text;
    program.key("Escape");
    EXPECT_EQ(program.waitForExit(START_SECONDS), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, MenuProgramTest, testing::Values(Driver::Keys, Driver::Mouse),
                         [](const testing::TestParamInfo<Driver>& info) {
                             return info.param == Driver::Keys ? "Keyboard" : "Mouse";
                         });

} // namespace
