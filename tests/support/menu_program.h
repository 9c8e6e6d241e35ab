// The real program started with --menu on the test's display (800 by 600, full screen: the
// picture's pixels are the screen's), with a home of its own, and what a test sees of its menus:
// the command line it runs now (a mode chosen by the menu runs the program again), the panel
// and its rows on the screen, and keys and clicks given to it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/screen_shot.h"

namespace menu_program {

// Where the menu's rows stand in the picture.
constexpr int FIRST_ROW_Y = 248;
constexpr int ROW_HEIGHT = 26;
constexpr int ROWS = 11;

// A home folder of the test's own (settings under .config, recordings under .local/share).
class TestHome {
  public:
    TestHome();
    ~TestHome();
    const std::filesystem::path& path() const { return home; }
    std::filesystem::path settingsFile() const { return home / ".config/duel/settings"; }
    std::filesystem::path recordings() const { return home / ".local/share/duel/recordings"; }
    std::vector<std::string> environment() const;

  private:
    std::filesystem::path home;
};

class MenuProgram {
  public:
    MenuProgram(const TestHome& home, const std::vector<std::string>& arguments,
                const std::string& errorFile = "");

    // The arguments it runs with now, separated by spaces, without the program's name.
    std::string commandLine() const;
    // Waits until the command line holds the text (or, with present false, no longer does).
    bool waitForCommandLine(const std::string& text, int seconds, bool present = true) const;
    // Waits for the screen to show a menu of this many rows, its focus lit.
    bool waitForRows(int rows, int seconds, const std::string& pngPath = "") const;
    // Waits for the screen to show the title menu (the panel with eight rows); when it does
    // not come, the program's standard error is written to the test's.
    bool waitForTitle(int seconds, const std::string& pngPath = "") const;
    // Waits for the panel to be gone: the match runs.
    bool waitForMatch(int seconds) const;
    int waitForExit(int seconds) { return process.waitForExit(seconds); }

    // Gives the program's window the keyboard (programs side by side on one display).
    bool focusWindow(int seconds) const;
    void key(const std::string& keys) const;
    void keyDown(const std::string& key) const;
    void keyUp(const std::string& key) const;
    // Presses Down `row` times from the first row, then Return.
    void chooseByKeys(int row) const;
    void clickRow(int row) const;

  private:
    std::string errorPath; // where the program's standard error goes
    program_run::DuelProcess process;
};

bool panelShown(const display_testing::Frame& frame);
// The row lit as the focus, or -1.
int focusedRow(const display_testing::Frame& frame);
// Rows (not focused) holding green text.
bool rowHasText(const display_testing::Frame& frame, int row);
// The letters of the menu's notice at the top of the arena (yellow over red) between the
// columns.
int noticeLetters(const display_testing::Frame& frame, int left, int right);

std::string runDirectory();
// The outputs of the test's pictures: e2e/<name>.png in the folder the test started in.
std::string picturePath(const std::string& name);

} // namespace menu_program
