// The statistics text on the real display device, read back from captured frames: the
// headline, the dead players' notices, the four figures, and the recovery of a lost display
// and of a changed desktop mode; then the fall-back mode. The display device is process-wide:
// the tests run in file order on one window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/statistics.h"
#include "game/match_rules.h"
#include "platform/gdi.h"
#include "platform/testing_display.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"
#include "platform/win32.h"

namespace {

using display_testing::Frame;

// Red is in the high byte here, as in the captured pixels; a COLORREF has it in the low byte.
constexpr uint32_t HEADLINE_GREEN = 0x00F000;
constexpr uint32_t NOTICE_YELLOW = 0xF0F000;
constexpr uint32_t NOTICE_RED = 0xF00000;

LRESULT CALLBACK quietWindowProcedure(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

struct Region {
    int left, top, right, bottom; // right and bottom excluded
};

// Each channel within 40 of the colour's: the glyphs' edges are smoothed.
bool near(uint32_t pixel, uint32_t colour) {
    // A channel of 0xF0 (240) accepts down to 0xC8 (200) and refuses 0xC7. Bright green 0x00F000
    // and dark green 0x008000 are 112 apart, so they never match each other. The casts to int keep
    // the difference signed for abs.
    for (int shift : {16, 8, 0})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 40)
            return false;
    return true;
}

int countColour(const Frame& frame, Region r, uint32_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += near(frame.pixel(x, y), colour);
    return n;
}

// Any pixel that is not pure black counts, even a faint smoothed edge. This works because frameOf
// clears the buffer to black before drawing.
bool inked(const Frame& frame, Region r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (frame.pixel(x, y) != 0)
                return true;
    return false;
}

// Of the columns of a region, those whose top-most strongly inked pixel is near the colour.
int columnsToppedWith(const Frame& frame, Region r, uint32_t colour) {
    // The scan goes down each column and stops at the first pixel with red or green above 160, so
    // a column counts once at most. Fainter edge pixels are passed over. A stopping pixel that is
    // not near the colour, say one with red at 170, adds nothing, and neither does a column
    // without a strong pixel.
    int n = 0;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t p = frame.pixel(x, y);
            if (((p >> 16) & 0xFF) > 160 || ((p >> 8) & 0xFF) > 160) {
                n += near(p, colour);
                break;
            }
        }
    return n;
}

// Exact equality, with no tolerance for smoothing: it suits only text drawn by the same means at
// the same position.
bool sameRegion(const Frame& a, const Frame& b, Region r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

class Statistics : public testing::Test {
  protected:
    // Runs once for the suite. The order matters: the window class before the window, and the
    // window before deviceStart, which draws on it. Every test then shares this device and
    // whatever state the test before left in it.
    static void SetUpTestSuite() {
        setenv("DUEL_REFRESH_HZ", "0", 1);
        display_testing::reset();
        display_testing::captureFrames(true);
        testing_win32::recordMessageBoxes(true);
        testing_sound::makeDeviceOpenFail(true);
        ASSERT_GE(D3DXInitialize(), 0);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = quietWindowProcedure;
        windowClass.lpszClassName = "Statistics Test";
        RegisterClassA(&windowClass);
        mainWindow = CreateWindowExA(0, "Statistics Test", "statistics", WS_POPUP, 0, 0, 320, 240,
                                     nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(mainWindow, nullptr);
        ShowWindow(mainWindow, SW_SHOWNORMAL);
        ASSERT_EQ(deviceStart(mainWindow), S_OK);
        // The result is ignored, since the directory may be there from an earlier run.
        mkdir("frames", 0755);
    }

    // Undoes the set-up in reverse: the device goes before its window, and the window before the
    // D3DX library.
    static void TearDownTestSuite() {
        deviceStop();
        DestroyWindow(mainWindow);
        D3DXUninitialize();
        display_testing::reset();
    }

    // The alive flags are globals that some tests clear, so each test begins with both players
    // alive.
    void SetUp() override {
        alive1 = 1;
        alive2 = 1;
    }

    // A black back buffer, what draw writes on it, presented, captured and saved.
    static const Frame& frameOf(const std::string& name, const std::function<void()>& draw) {
        // Fetched anew on each call, because a changed desktop mode or a new deviceStart can
        // replace the device.
        IDirect3DDevice7* device = displayDevice();
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->EndScene();
        // Counted after the clearing and just before draw, so that draw itself has to present
        // exactly once; a draw that presents twice fails as well.
        int presents = display_testing::presentCount();
        draw();
        EXPECT_EQ(display_testing::presentCount(), presents + 1) << name << " was not presented";
        display_testing::savePng(display_testing::lastFrame(), ("frames/" + name + ".png").c_str());
        // The tests copy this into a Frame of their own, which keeps the picture while later
        // frames are captured.
        return display_testing::lastFrame();
    }

    static const Frame& statisticsFrame(const std::string& name) {
        return frameOf(name, [] { EXPECT_EQ(drawStatistics(), S_OK); });
    }

    // One line written as the overlay writes its figures, for comparison.
    static const Frame& referenceLine(const std::string& name, const char* text, COLORREF colour,
                                      int x, int y) {
        return frameOf(name, [&] {
            HDC dc = nullptr;
            // A failed ASSERT leaves only this lambda; frameOf then goes on and also reports that
            // nothing was presented.
            ASSERT_EQ(displayBackBuffer()->GetDC(&dc), DD_OK);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, colour);
            TextOutA(dc, x, y, text, int(std::strlen(text)));
            // The context must be given back before the frame is presented, since DirectDraw keeps
            // the surface locked while a DC is out.
            displayBackBuffer()->ReleaseDC(dc);
            EXPECT_EQ(displayContext()->UpdateFrame(0), S_OK);
        });
    }
};

// The headline's region begins exactly at its text origin. The notices' regions begin four pixels
// outside theirs, at 15 = 19 - 4, 575 = 579 - 4 and 495 = 499 - 4. The frame rate line is the
// first of the four 15-pixel rows of figures.
const Region HEADLINE = {115, 55, 400, 95};
const Region LEFT_NOTICE = {15, 495, 300, 545};
const Region RIGHT_NOTICE = {575, 495, 800, 545};
const Region FRAME_RATE_LINE = {0, 105, 800, 120};

TEST_F(Statistics, TheHeadlineAndTheFiguresShowWhileBothPlayersLive) {
    const Frame frame = statisticsFrame("statistics_alive");
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    EXPECT_GT(countColour(frame, HEADLINE, HEADLINE_GREEN), 100);
    // This strip and the next one border the headline's region on the left and above. With no
    // green in them, and plenty in the region, the text's origin is pinned from both sides.
    EXPECT_EQ(countColour(frame, {0, 40, 115, 95}, HEADLINE_GREEN), 0) << "it starts at x 115";
    EXPECT_EQ(countColour(frame, {0, 0, 800, 55}, HEADLINE_GREEN), 0) << "it starts at y 55";
    EXPECT_EQ(countColour(frame, LEFT_NOTICE, NOTICE_RED), 0);
    EXPECT_EQ(countColour(frame, RIGHT_NOTICE, NOTICE_RED), 0);
    EXPECT_EQ(countColour(frame, LEFT_NOTICE, NOTICE_YELLOW), 0);
    EXPECT_EQ(countColour(frame, RIGHT_NOTICE, NOTICE_YELLOW), 0);

    // The four lines, each in its colour, one under the other from y 105.
    EXPECT_GT(countColour(frame, {65, 105, 800, 120}, 0x00F000), 20);
    // The colour tolerance is narrow enough to tell this green from the line above, so two swapped
    // lines would fail.
    EXPECT_GT(countColour(frame, {65, 120, 800, 135}, 0x008000), 20);
    EXPECT_GT(countColour(frame, {65, 135, 800, 150}, 0xF0F000), 20);
    EXPECT_GT(countColour(frame, {65, 150, 800, 165}, 0x808000), 20);
    EXPECT_FALSE(inked(frame, {0, 100, 65, 170})) << "nothing left of x 65";
}

// The settings' "statistics = hidden": the four lines go, the headline stays.
TEST_F(Statistics, HiddenStatisticsLeaveTheHeadline) {
    showStatistics(false);
    const Frame frame = statisticsFrame("statistics_hidden");
    // The switch outlives the test, so it is set back before the checks and the tests after this
    // one see the figures again.
    showStatistics(true);
    EXPECT_GT(countColour(frame, HEADLINE, HEADLINE_GREEN), 100);
    EXPECT_FALSE(inked(frame, {0, 100, 800, 200})) << "a statistics line is drawn";
}

TEST_F(Statistics, BeforeTheFirstSecondTheFrameRateReads60) {
    // The reference below has 60 written into it; with another value the comparison would mean
    // nothing, so the test stops here.
    ASSERT_EQ(FramesPerSecond, 60);
    const Frame shown = statisticsFrame("statistics_frame_rate");
    const Frame sixty =
        referenceLine("reference_60", "Sn\xedmk\xf9 za vte\xf8inu:60", RGB(0, 240, 0), 65, 105);
    const Frame other =
        referenceLine("reference_61", "Sn\xedmk\xf9 za vte\xf8inu:61", RGB(0, 240, 0), 65, 105);
    EXPECT_TRUE(sameRegion(shown, sixty, FRAME_RATE_LINE));
    EXPECT_FALSE(sameRegion(shown, other, FRAME_RATE_LINE)) << "the comparison tells numbers apart";
}

// The notices are crosswise to the numbers: alive2 at 0 calls for the left notice, alive1 at 0 for
// the right one.
struct NoticeCase {
    const char* name;
    int alive1;
    int alive2;
    bool left;
    bool right;
};

TEST_F(Statistics, ADeadPlayersNoticeShowsOnItsSideWithAYellowEdge) {
    const NoticeCase cases[] = {
        {"statistics_tank2_dead", 1, 0, true, false},
        {"statistics_tank1_dead", 0, 1, false, true},
        {"statistics_both_dead", 0, 0, true, true},
    };
    for (const NoticeCase& c : cases) {
        // Names the case in any failure inside the loop, as the same checks run for all of them.
        SCOPED_TRACE(c.name);
        alive1 = c.alive1;
        alive2 = c.alive2;
        const Frame frame = statisticsFrame(c.name);
        for (auto [region, shown] : {std::pair{LEFT_NOTICE, c.left}, {RIGHT_NOTICE, c.right}}) {
            if (shown) {
                EXPECT_GT(countColour(frame, region, NOTICE_RED), 50);
                EXPECT_GT(countColour(frame, region, NOTICE_YELLOW), 10);
                // Both colours occur in a notice, so counts alone cannot show which lies on top.
                // With 60 columns topped by yellow, 29 topped by red pass and 30 fail.
                EXPECT_GT(columnsToppedWith(frame, region, NOTICE_YELLOW),
                          2 * columnsToppedWith(frame, region, NOTICE_RED))
                    << "the yellow edge lies above the red word";
            } else {
                EXPECT_EQ(countColour(frame, region, NOTICE_RED), 0);
            }
        }
        // Drawn from (19, 499) and (579, 499): nothing above row 499 or left of column 19 or
        // 579.
        EXPECT_FALSE(inked(frame, {0, 470, 800, 499}));
        EXPECT_FALSE(inked(frame, {0, 495, 19, 560}));
        // Starts at column 400, not 0, because the left notice may be showing in the same frame.
        EXPECT_FALSE(inked(frame, {400, 495, 579, 560}));
    }
}

TEST_F(Statistics, ALostDisplayIsRestoredOnceItIsBack) {
    display_testing::setDisplayLost(true);
    // Nothing may be presented by the three calls below: two find the display lost, and the third
    // restores the surfaces and returns DD_OK without showing a frame. Only the statisticsFrame
    // call at the end presents again.
    int presents = display_testing::presentCount();
    EXPECT_EQ(drawStatistics(), DDERR_NOEXCLUSIVEMODE);
    EXPECT_EQ(drawStatistics(), DDERR_NOEXCLUSIVEMODE) << "the next frames retry";
    display_testing::setDisplayLost(false);
    EXPECT_EQ(drawStatistics(), DD_OK) << "the surfaces are restored";
    EXPECT_EQ(display_testing::presentCount(), presents);
    statisticsFrame("statistics_after_loss");
}

TEST_F(Statistics, AChangedDesktopModeRecreatesTheDevice) {
    // The old pointers are kept for comparison only; they must not be used once the device has
    // been recreated.
    ID3DXContext* before = displayContext();
    IDirect3DDevice7* deviceBefore = displayDevice();
    display_testing::changeDesktopMode();
    // The same call that meets the changed mode has to recreate the device and still report
    // success.
    EXPECT_EQ(drawStatistics(), S_OK);
    EXPECT_NE(displayContext(), nullptr);
    EXPECT_NE(displayContext(), before);
    EXPECT_NE(displayDevice(), deviceBefore);
    EXPECT_EQ(displayReleased(), 0);
    const Frame frame = statisticsFrame("statistics_after_mode_change");
    EXPECT_GT(countColour(frame, HEADLINE, HEADLINE_GREEN), 100);
}

TEST_F(Statistics, WithoutTheFullModeFallsBackTo640By480AndTheNoticesLieBelowIt) {
    // Refuses 800 by 600 alone, so that deviceStart has to settle for another size. The hook is
    // removed right after the start, before anything else can meet it.
    display_testing::failContextCreation(
        [](DWORD, DWORD width, DWORD height) { return width == 800 && height == 600; });
    ASSERT_EQ(deviceStart(mainWindow), S_OK);
    display_testing::failContextCreation(nullptr);
    DDSURFACEDESC2 desc{};
    // DirectDraw requires dwSize to be filled in before the call.
    desc.dwSize = sizeof desc;
    ASSERT_EQ(displayBackBuffer()->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 640u);
    EXPECT_EQ(desc.dwHeight, 480u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u) << "the kit's default depth";

    // Both notices start at row 499, below the 480 rows of this buffer. They are asked for all the
    // same, to show that drawing them out of sight still succeeds and presents. The headline's
    // region ends at column 400 and row 95, so it fits. The device stays in this mode afterwards,
    // which is why a test that expects 800 by 600 cannot simply follow.
    alive1 = 0;
    alive2 = 0;
    const Frame frame = statisticsFrame("statistics_640x480");
    EXPECT_EQ(frame.width, 640);
    EXPECT_GT(countColour(frame, HEADLINE, HEADLINE_GREEN), 100);
}

} // namespace
