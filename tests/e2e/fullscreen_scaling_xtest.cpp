// The full-screen program on a desktop larger than 800 by 600 and wider than 4:3 (the test runs
// on 1280 by 800): the 800 by 600 picture is scaled up to the desktop's height with black bars
// at the sides, and mouse positions are reported in the picture's own pixels. The test runs
// twice: the picture stretched from an 800 by 600 back buffer, and drawn sharp at the desktop's
// resolution (DUEL_RENDER_SCALE=screen), where the captured picture is the window's share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "app/app_state.h"
#include "tests/support/play_checks.h"
#include "tests/support/play_harness.h"

namespace {

constexpr int DESKTOP_WIDTH = 1280, DESKTOP_HEIGHT = 800;
// 800 by 600 scaled by 4/3: 1066.7 pixels wide, centred.
constexpr double SCALE = 800.0 / 600.0;
constexpr double PICTURE_LEFT = (DESKTOP_WIDTH - 800 * SCALE) / 2;

struct Click {
    int frame;
    int windowX, windowY;
    int pictureX, pictureY;
};
// A drag from the picture's centre to near its corners: window pixels and the picture's pixels
// under them.
constexpr Click CLICKS[] = {
    {10, int(PICTURE_LEFT + 400 * SCALE), int(300 * SCALE), 400, 300},
    {14, int(PICTURE_LEFT + 20 * SCALE) + 1, int(10 * SCALE) + 1, 20, 10},
    {18, int(PICTURE_LEFT + 780 * SCALE) + 1, int(590 * SCALE) + 1, 780, 590},
};
constexpr int CAPTURE = 8, DRAG_END = 22, END = 26;

bool drawnSharp() {
    const char* scale = std::getenv("DUEL_RENDER_SCALE");
    return scale && std::strcmp(scale, "screen") == 0;
}

class FullScreenScaling : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = drawnSharp() ? "fullscreen_scaling_sharp" : "fullscreen_scaling";
        script.frames = END;
        script.captures = {CAPTURE, END};
        script.windowFrames = true;
        script.inputs.push_back(play::pressButton(CLICKS[0].frame, SDL_BUTTON_LEFT,
                                                  CLICKS[0].windowX, CLICKS[0].windowY));
        for (const Click& click : CLICKS) {
            script.inputs.push_back({click.frame, false, [click](HWND window) {
                                         testing_win32::moveMouse(window, click.windowX,
                                                                  click.windowY);
                                     }});
        }
        script.inputs.push_back(
            play::releaseButton(DRAG_END, SDL_BUTTON_LEFT, CLICKS[2].windowX, CLICKS[2].windowY));
        script.onFrame = [](int present) { mouse[present] = {lastMouseX, lastMouseY}; };
        played = new play::Played(play::play(script));
    }
    static void TearDownTestSuite() { delete played; }

    static play::Played* played;
    static std::map<int, std::pair<int, int>> mouse;
};
play::Played* FullScreenScaling::played = nullptr;
std::map<int, std::pair<int, int>> FullScreenScaling::mouse;

// The picture is 800 by 600 stretched, or the window's 1067 by 800 share of it drawn sharp.
TEST_F(FullScreenScaling, TheWindowCoversTheDesktopThePictureKeepsItsShape) {
    EXPECT_EQ(played->exitCode, 0);
    const play::Capture& capture = played->capture(CAPTURE);
    EXPECT_EQ(capture.window.width, DESKTOP_WIDTH);
    EXPECT_EQ(capture.window.height, DESKTOP_HEIGHT);
    double scale = drawnSharp() ? SCALE : 1;
    EXPECT_EQ(capture.backBuffer.width, int(std::round(800 * scale)));
    EXPECT_EQ(capture.backBuffer.height, int(std::round(600 * scale)));
}

TEST_F(FullScreenScaling, ThePictureIsScaledWithBlackBarsAtTheSides) {
    const display_testing::Frame& window = played->capture(CAPTURE).window;
    auto black = play::near({0, 0, 0}, 0);
    int bar = int(std::floor(PICTURE_LEFT));
    EXPECT_EQ(play::fractionOf(window, {0, 0, bar, DESKTOP_HEIGHT}, black), 1.0);
    EXPECT_EQ(
        play::fractionOf(window, {DESKTOP_WIDTH - bar, 0, DESKTOP_WIDTH, DESKTOP_HEIGHT}, black),
        1.0);
    // The picture reaches the bars: its edge columns are not black.
    EXPECT_LT(play::fractionOf(window, {bar + 1, 0, bar + 3, DESKTOP_HEIGHT}, black), 0.5);
    EXPECT_LT(
        play::fractionOf(
            window, {DESKTOP_WIDTH - bar - 3, 0, DESKTOP_WIDTH - bar - 1, DESKTOP_HEIGHT}, black),
        0.5);
}

// Every window pixel of the picture shows the back buffer's pixel it covers.
TEST_F(FullScreenScaling, ThePictureIsTheBackBufferScaled) {
    if (drawnSharp())
        GTEST_SKIP() << "drawn sharp there is no back buffer to scale";
    const play::Capture& capture = played->capture(CAPTURE);
    int samples = 0, close = 0;
    for (int y = 2; y < DESKTOP_HEIGHT - 2; y += 7)
        for (int x = int(PICTURE_LEFT) + 2; x < DESKTOP_WIDTH - int(PICTURE_LEFT) - 2; x += 7) {
            int bx = int((x + 0.5 - PICTURE_LEFT) / SCALE), by = int((y + 0.5) / SCALE);
            // Compared with the back buffer's pixel and its neighbours, which filtering mixes.
            play::Rgb want = play::rgbAt(capture.backBuffer, bx, by);
            play::Rgb got = play::rgbAt(capture.window, x, y);
            ++samples;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    play::Rgb n = play::rgbAt(capture.backBuffer, bx + dx, by + dy);
                    near = play::near(n, 40)(got) || play::near(want, 40)(got);
                }
            close += near ? 1 : 0;
        }
    EXPECT_GE(double(close) / samples, 0.98);
}

// Drawn sharp, the captured picture is the window's pixels between the bars, one for one.
TEST_F(FullScreenScaling, TheSharpPictureIsTheWindowBetweenTheBars) {
    if (!drawnSharp())
        GTEST_SKIP() << "stretched, the picture is the back buffer";
    const play::Capture& capture = played->capture(CAPTURE);
    int left = (DESKTOP_WIDTH - capture.backBuffer.width) / 2, differing = 0, samples = 0;
    for (int y = 0; y < capture.backBuffer.height; y += 3)
        for (int x = 0; x < capture.backBuffer.width; x += 3, ++samples)
            differing += capture.backBuffer.pixel(x, y) != capture.window.pixel(left + x, y);
    EXPECT_EQ(differing, 0) << "of " << samples;
}

// The window procedure records the button press's position, and the drag's, in back-buffer
// pixels; the drag reaches the camera, which does not move.
TEST_F(FullScreenScaling, MousePositionsAreThePicturesPixels) {
    for (const Click& click : CLICKS) {
        std::pair<int, int> seen = mouse[click.frame];
        EXPECT_NEAR(seen.first, click.pictureX, 1) << "frame " << click.frame;
        EXPECT_NEAR(seen.second, click.pictureY, 1) << "frame " << click.frame;
    }
    EXPECT_EQ(play::countChanged(played->frame(CAPTURE), played->frame(END), {0, 170, 800, 600}),
              0);
}

} // namespace
