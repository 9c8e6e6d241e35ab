// A key rebound in the settings menu by pressing it: tank 1's forward moved to I. The settings
// file changes in that line alone (its comment, an unknown line and the rest stay as written),
// and in the next match, started from the same menu, I drives tank 1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/menu_program.h"

namespace {

using namespace menu_program;
namespace fs = std::filesystem;

constexpr int START_SECONDS = 60;
constexpr const char* SETTINGS_TEXT = "# my own note, kept as it is\n"
                                      "display = fullscreen\n"
                                      "refresh_rate = 40\n"
                                      "\n"
                                      "tank1.forward = Up\n"
                                      "tank2.forward = W   \n"
                                      "mystery = 1\n";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pixels of the region that differ clearly between two frames.
int changedPixels(const display_testing::Frame& a, const display_testing::Frame& b, int left,
                  int top, int right, int bottom) {
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > 40) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

TEST(MenuRebind, PressedKeyIsKeptInTheFileAndDrivesTheNextMatch) {
    TestHome home;
    fs::create_directories(home.settingsFile().parent_path());
    std::ofstream(home.settingsFile(), std::ios::binary) << SETTINGS_TEXT;

    MenuProgram program(home, {"--menu", "--fullscreen"});
    ASSERT_TRUE(program.waitForTitle(START_SECONDS));
    program.chooseByKeys(6); // settings
    ASSERT_TRUE(program.waitForRows(11, START_SECONDS));
    program.chooseByKeys(6); // tank 1's keys
    ASSERT_TRUE(program.waitForRows(9, START_SECONDS, picturePath("menu_keys_tank1")));
    program.key("Return"); // forward waits for its key
    program.key("i");
    ASSERT_TRUE(program.waitForRows(9, START_SECONDS, picturePath("menu_keys_rebound")));
    program.key("Escape");
    program.key("Escape");
    ASSERT_TRUE(program.waitForTitle(START_SECONDS));

    std::string expected = SETTINGS_TEXT;
    expected.replace(expected.find("tank1.forward = Up"), 18, "tank1.forward = I");
    EXPECT_EQ(readFile(home.settingsFile()), expected);

    // The title kept its focus on the settings: two rows down wraps to the local match.
    program.key("Down Down Return");
    ASSERT_TRUE(program.waitForMatch(START_SECONDS));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    display_testing::Frame before = screenshot(picturePath("menu_rebind_before"));
    program.keyDown("i");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    program.keyUp("i");
    display_testing::Frame after = screenshot(picturePath("menu_rebind_after"));
    // Tank 1 stands right of the middle; driven, its place there changes.
    EXPECT_GT(changedPixels(before, after, 380, 220, 700, 360), 800);
}

} // namespace
