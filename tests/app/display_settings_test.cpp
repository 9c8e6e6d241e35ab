// The settings in force where the display is made: the mode chooses the context's requests
// (full screen at 800 by 600, falling back to 640 by 480; a window at its own size), and the
// presentation rate is the rate every context is asked for.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/settings.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"
#include "tests/support/fake_display_context.h"

namespace {

HWND gameWindow() {
    return reinterpret_cast<HWND>(uintptr_t{0x2000});
}

struct DisplayCase {
    const char* settingsText;
    bool failFirst; // the first full-screen request fails
    // The requests made, in order.
    std::vector<ContextRequest> expected;
};

ContextRequest request(DWORD flags, DWORD colorBits, DWORD width, DWORD height, DWORD rate) {
    ContextRequest r = {};
    r.flags = flags;
    r.colorBits = colorBits;
    r.width = width;
    r.height = height;
    r.refreshRate = rate;
    return r;
}

TEST(DisplaySettings, TheModeAndTheRateFromTheSettingsReachTheContextRequests) {
    testing_win32::recordMessageBoxes(true);
    testing_sound::makeDeviceOpenFail(true);
    mainWindow = gameWindow();
    constexpr DWORD FULL = D3DX_CONTEXT_FULLSCREEN, ANY = D3DX_DEFAULT;
    const DisplayCase cases[] = {
        {"display = fullscreen\nrefresh_rate = 25\n", false, {request(FULL, 32, 800, 600, 25)}},
        {"display = fullscreen\nrefresh_rate = 60\n",
         true,
         {request(FULL, 32, 800, 600, 60), request(FULL, ANY, 640, 480, 60)}},
        {"display = windowed\nrefresh_rate = 100\n", false, {request(0, ANY, ANY, ANY, 100)}},
        {"display = windowed\nrefresh_rate = auto\n", false, {request(0, ANY, ANY, ANY, ANY)}},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.settingsText);
        Settings settings;
        std::vector<SettingsProblem> problems;
        readSettings(c.settingsText, settings, problems);
        ASSERT_TRUE(problems.empty());
        applySettings(settings);
        contextRequests.clear();
        contextFails = [&](const ContextRequest& r) { return c.failFirst && r.width == 800; };
        ASSERT_EQ(deviceStart(gameWindow()), S_OK);
        ASSERT_EQ(contextRequests.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const ContextRequest& made = contextRequests[i];
            const ContextRequest& expected = c.expected[i];
            EXPECT_EQ(made.flags, expected.flags);
            EXPECT_EQ(made.colorBits, expected.colorBits);
            EXPECT_EQ(made.width, expected.width);
            EXPECT_EQ(made.height, expected.height);
            EXPECT_EQ(made.refreshRate, expected.refreshRate);
        }
    }
    contextFails = nullptr;
    deviceStop();
    applySettings(Settings());
}

} // namespace
