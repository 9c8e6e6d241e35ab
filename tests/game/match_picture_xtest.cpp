// One frame of the match with the game's own textures on the OpenGL device, as the frame step
// makes it: the update, the scene with the control panel over it, the statistics on top.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/statistics.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "platform/testing_display.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"
#include "platform/win32.h"

namespace {

LRESULT CALLBACK quietWindowProcedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

int inkedPixels(const display_testing::Frame& frame, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += frame.pixel(x, y) != 0;
    return n;
}

TEST(MatchPicture, TheSceneThePanelAndTheTextMakeOneFrame) {
    const std::filesystem::path frames = std::filesystem::absolute("frames");
    std::filesystem::create_directories(frames);
    std::filesystem::current_path(DUEL_RUN_DIR);
    setenv("DUEL_REFRESH_HZ", "0", 1);
    display_testing::captureFrames(true);
    testing_win32::recordMessageBoxes(true);
    testing_sound::makeDeviceOpenFail(true);
    ASSERT_GE(D3DXInitialize(), 0);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = quietWindowProcedure;
    windowClass.lpszClassName = "Match Picture";
    RegisterClassA(&windowClass);
    mainWindow = CreateWindowExA(0, "Match Picture", "match", WS_POPUP, 0, 0, 320, 240, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(mainWindow, nullptr);
    ShowWindow(mainWindow, SW_SHOWNORMAL);
    ASSERT_EQ(deviceStart(mainWindow), S_OK);
    EXPECT_TRUE(testing_win32::recordedMessageBoxes().empty()) << "every texture loads";

    for (int n = 0; n < 4; ++n) {
        GameClock += 25;
        updateMatch(displayDevice(), GameClock * 0.001f);
        EXPECT_EQ(drawScene(displayDevice()), S_OK);
        EXPECT_EQ(drawStatistics(), S_OK);
    }
    const display_testing::Frame& frame = display_testing::lastFrame();
    display_testing::savePng(frame, (frames / "match.png").c_str());

    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    // The ground fills the lower half of the view; the panel covers the top-left corner.
    EXPECT_GT(inkedPixels(frame, 0, 300, 800, 600), 800 * 300 * 9 / 10);
    EXPECT_GT(inkedPixels(frame, 0, 0, 383, 255), 383 * 255 / 2);

    deviceStop();
    DestroyWindow(mainWindow);
    D3DXUninitialize();
}

} // namespace
