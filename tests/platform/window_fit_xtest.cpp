// A window with a title bar that asks for more than the desktop has room for (the game's
// 800 by 600 on a 640 by 480 screen) is made as large as fits, with its shape kept; a borderless
// one is made as asked, since the display device makes it cover the desktop.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/testing_win32.h"
#include "platform/win32.h"
#include "platform/window_internal.h"

namespace {

LRESULT CALLBACK plainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct FitCase {
    const char* name;
    DWORD style;
    int width, height;
    int madeWidth, madeHeight;
};

class WindowFit : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, TheWindowIsMadeAsLargeAsTheDesktopHasRoomFor) {
    testing_win32::reset();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = plainProcedure;
    windowClass.lpszClassName = "Fit Window";
    RegisterClassA(&windowClass);
    const FitCase& c = GetParam();
    HWND window = CreateWindowExA(0, "Fit Window", "fit", c.style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  c.width, c.height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    int width = 0, height = 0;
    SDL_GetWindowSize(sdlWindowOf(window), &width, &height);
    EXPECT_EQ(width, c.madeWidth);
    EXPECT_EQ(height, c.madeHeight);
    DestroyWindow(window);
    testing_win32::reset();
}

// The test's desktop is 640 by 480 (DUEL_SCREEN).
INSTANTIATE_TEST_SUITE_P(
    Desktop640x480, WindowFit,
    testing::Values(FitCase{"PictureSizeFitsAs640x480", WS_OVERLAPPEDWINDOW, 800, 600, 640, 480},
                    FitCase{"WideFitsItsWidth", WS_OVERLAPPEDWINDOW, 1280, 480, 640, 240},
                    FitCase{"SmallIsKept", WS_OVERLAPPEDWINDOW, 400, 320, 400, 320},
                    FitCase{"BorderlessIsAsAsked", WS_POPUPWINDOW, 800, 600, 800, 600}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

} // namespace
