// The menu's text on a 1280 by 800 desktop, full screen: the picture scaled to the desktop's
// height between bars, the rows' letters measured on the screen's pixels at 12 pixels or more.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/support/menu_program.h"

namespace {

using namespace menu_program;

constexpr int START_SECONDS = 60;
constexpr int SCREEN_WIDTH = 1280, SCREEN_HEIGHT = 800;
constexpr double SCALE = SCREEN_HEIGHT / 600.0;
constexpr double LEFT_BAR = (SCREEN_WIDTH - 800 * SCALE) / 2;

int screenX(int pictureX) {
    return int(LEFT_BAR + pictureX * SCALE);
}
int screenY(int pictureY) {
    return int(pictureY * SCALE);
}

bool green(uint32_t pixel) {
    int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return g > 140 && g > r + 60 && g > b + 60;
}

// The rows of screen pixels holding the green letters of a menu row that is not focused.
int letterHeight(const display_testing::Frame& frame, int row) {
    int top = -1, bottom = -1;
    for (int y = screenY(FIRST_ROW_Y + row * ROW_HEIGHT);
         y < screenY(FIRST_ROW_Y + (row + 1) * ROW_HEIGHT); ++y)
        for (int x = screenX(214); x < screenX(600); ++x)
            if (green(frame.pixel(x, y))) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(MenuTextHeight, AtLeastTwelvePixelsAt1280By800) {
    TestHome home;
    MenuProgram program(home, {"--menu", "--fullscreen"});
    display_testing::Frame frame;
    for (int poll = 0; poll < START_SECONDS * 5; ++poll) {
        frame = screenshot(picturePath("menu_title_1280x800"));
        if (frame.width == SCREEN_WIDTH && letterHeight(frame, 7) > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(frame.width, SCREEN_WIDTH);
    // "Proti počítači" and "Konec": letters with and without an accent.
    for (int row : {1, 7}) {
        int height = letterHeight(frame, row);
        std::printf("row %d: letters %d pixels high\n", row, height);
        EXPECT_GE(height, 12) << "row " << row;
        EXPECT_LT(height, screenY(ROW_HEIGHT)) << "row " << row << " runs into the next";
    }
}

} // namespace
