/*
 * Runs the game as a child process and judges its menus from outside. The command line is read
 * from /proc, the panel, rows and focus are told from the colours of screenshot pixels, and input
 * goes in through xdotool. The waits for the command line, the rows and the match share one
 * polling loop. The pixel tests hold only while the layout constants agree with the picture drawn,
 * and the TestHome must be made first, since it supplies the environment and the default error
 * file.
 */
#include "tests/support/menu_program.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace menu_program {

namespace {

constexpr int POLLS_PER_SECOND = 5;
constexpr int PANEL_PROBE_X = 605;
constexpr int PANEL_PROBE_Y = 400;
constexpr int BAR_PROBE_X = 596;
constexpr int TEXT_LEFT = 214;
constexpr int TEXT_RIGHT = 600;

int red(uint32_t pixel) {
    return int(pixel >> 16) & 0xFF;
}
int green(uint32_t pixel) {
    return int(pixel >> 8) & 0xFF;
}
int blue(uint32_t pixel) {
    return int(pixel) & 0xFF;
}

// Runs the test at most seconds * 5 times with a 200 ms sleep after each failure. The time the
// test itself takes comes on top, so a wait built on screenshots can last longer than its nominal
// seconds. With 0 seconds the test is not run and the result is false.
template <class Test> bool waitUntil(int seconds, Test test) {
    for (int poll = 0; poll < seconds * POLLS_PER_SECOND; ++poll) {
        if (test())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / POLLS_PER_SECOND));
    }
    return false;
}

void xdotool(const std::string& arguments) {
    program_run::output("xdotool " + arguments);
    // The program takes X's events in their order; a short breath lets each frame see its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
}

} // namespace

TestHome::TestHome() {
    char pattern[] = "/tmp/duel-menu-home-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
    home = mkdtemp(pattern);
}

TestHome::~TestHome() {
    std::error_code error;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(home, error);
}

std::vector<std::string> TestHome::environment() const {
    // The XDG variables are set besides HOME because they take precedence over the folders derived
    // from it, and inherited ones would lead out of this home.
    return {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_DATA_HOME=" + (home / ".local/share").string()};
}

// The launch reads errorPath, so that member must stay declared before process: members are
// initialised in declaration order.
MenuProgram::MenuProgram(const TestHome& home, const std::vector<std::string>& arguments,
                         const std::string& errorFile)
    : errorPath(errorFile.empty() ? (home.path() / "program-stderr").string() : errorFile),
      process(program_run::Launch{"./duel", runDirectory(), arguments, home.environment(),
                                  false, errorPath}) {}

std::string MenuProgram::commandLine() const {
    std::ifstream in("/proc/" + std::to_string(process.pid()) + "/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string line;
    size_t first = all.find('\0');
    // The kernel separates the arguments with NUL bytes. Starting after the first one drops the
    // program's name, so "./duel\0--menu\0" becomes "--menu ". An empty read gives an empty line.
    for (size_t i = first == std::string::npos ? all.size() : first + 1; i < all.size(); ++i)
        line += all[i] == '\0' ? ' ' : all[i];
    // The NUL that closes the last argument has become a space and is cut off here.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

bool MenuProgram::waitForCommandLine(const std::string& text, int seconds, bool present) const {
    return waitUntil(seconds,
                     [&] { return (commandLine().find(text) != std::string::npos) == present; });
}

bool MenuProgram::waitForRows(int rows, int seconds, const std::string& pngPath) const {
    const std::string path = pngPath.empty() ? picturePath("menu_wait") : pngPath;
    return waitUntil(seconds, [&] {
        display_testing::Frame frame = screenshot(path);
        // The number of rows must match exactly: for 8 rows, row 7 has to hold text and row 8 must
        // not. A menu of all ROWS rows has no following row to test.
        return panelShown(frame) && rowHasText(frame, rows - 1) &&
               (rows >= ROWS || !rowHasText(frame, rows)) && focusedRow(frame) >= 0;
    });
}

bool MenuProgram::waitForTitle(int seconds, const std::string& pngPath) const {
    if (waitForRows(8, seconds, pngPath))
        return true;
    std::ifstream in(errorPath);
    std::cerr << "no title; the program's standard error:\n" << in.rdbuf() << "\n";
    return false;
}

bool MenuProgram::waitForMatch(int seconds) const {
    return waitUntil(seconds, [&] {
        display_testing::Frame frame = screenshot(picturePath("menu_wait"));
        // Without the width test a failed screenshot would pass for a match, since panelShown is
        // false for an empty frame too.
        return frame.width > 0 && !panelShown(frame);
    });
}

bool MenuProgram::focusWindow(int seconds) const {
    // --sync blocks until a window appears, so timeout bounds it; empty output means that no
    // window was found in time.
    std::string window = program_run::output("timeout " + std::to_string(seconds) +
                                             " xdotool search --sync --onlyvisible --pid " +
                                             std::to_string(process.pid()) + " | head -n 1");
    if (window.empty())
        return false;
    xdotool("windowfocus --sync " + window);
    return true;
}

void MenuProgram::key(const std::string& keys) const {
    xdotool("key " + keys);
}

void MenuProgram::keyDown(const std::string& key) const {
    xdotool("keydown " + key);
}

void MenuProgram::keyUp(const std::string& key) const {
    xdotool("keyup " + key);
}

void MenuProgram::chooseByKeys(int row) const {
    // The keys go to the focused window: the program's, as a window manager would have it.
    focusWindow(30);
    for (int i = 0; i < row; ++i)
        key("Down");
    key("Return");
}

void MenuProgram::clickRow(int row) const {
    // The middle of the row: row 2 gives 248 + 52 + 13 = 313.
    const int y = FIRST_ROW_Y + row * ROW_HEIGHT + ROW_HEIGHT / 2;
    // Two moves one pixel apart make sure the pointer really moves, even if it already rested at
    // the first position.
    xdotool("mousemove 400 " + std::to_string(y));
    xdotool("mousemove 401 " + std::to_string(y));
    xdotool("click 1");
}

bool panelShown(const display_testing::Frame& frame) {
    uint32_t pixel = frame.pixel(PANEL_PROBE_X, PANEL_PROBE_Y);
    return frame.width > 0 && red(pixel) < 90 && green(pixel) < 90 && blue(pixel) < 90;
}

int focusedRow(const display_testing::Frame& frame) {
    for (int row = 0; row < ROWS; ++row) {
        uint32_t pixel = frame.pixel(BAR_PROBE_X, FIRST_ROW_Y + row * ROW_HEIGHT + ROW_HEIGHT / 2);
        // The focus is told by colour rather than brightness: a grey pixel has nearly equal
        // channels, while one of 120, 40, 40 has a spread of 80 and counts as lit. The topmost
        // such row wins.
        int high = std::max({red(pixel), green(pixel), blue(pixel)});
        int low = std::min({red(pixel), green(pixel), blue(pixel)});
        if (high - low > 30)
            return row;
    }
    return -1;
}

bool rowHasText(const display_testing::Frame& frame, int row) {
    int lit = 0;
    for (int y = FIRST_ROW_Y + row * ROW_HEIGHT; y < FIRST_ROW_Y + (row + 1) * ROW_HEIGHT; ++y)
        for (int x = TEXT_LEFT; x < TEXT_RIGHT; ++x) {
            uint32_t pixel = frame.pixel(x, y);
            // Counts clearly green pixels and also those strong in red with little blue, such as
            // yellow. More than 20 of the 386 * 26 pixels scanned must pass, so a few stray ones
            // do not make text.
            lit += (green(pixel) > 140 && green(pixel) > red(pixel) + 60 &&
                    green(pixel) > blue(pixel) + 60) ||
                   (red(pixel) > 180 && blue(pixel) < 80);
        }
    return lit > 20;
}

int noticeLetters(const display_testing::Frame& frame, int left, int right) {
    int lit = 0;
    for (int y = 40; y < 70; ++y)
        for (int x = left; x < right; ++x) {
            uint32_t p = frame.pixel(x, y);
            // Green is left out of the test, so that both yellow and red pass.
            lit += red(p) > 200 && blue(p) < 80;
        }
    return lit;
}

std::string runDirectory() {
    return DUEL_RUN_DIR;
}

std::string picturePath(const std::string& name) {
    std::filesystem::create_directories("e2e");
    return "e2e/" + name + ".png";
}

} // namespace menu_program
