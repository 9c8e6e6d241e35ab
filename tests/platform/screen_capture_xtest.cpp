// Reading what the window shows and saving it as PNG, as a screenshot key does: the window as
// presented last, at its own size, bars included, whatever the frame being drawn since.
#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/screen_capture.h"
#include "tests/platform/display_fixture.h"

namespace {

using ScreenCapture = DisplayFixture;

void clearTo(IDirect3DDevice7* device, D3DCOLOR color) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1, 0), D3D_OK);
}

// What a screenshot key gets: the frame presented next, once, at the window's resolution.
screen_capture::RgbImage nextScreen(ID3DXContext* context, int* calls) {
    screen_capture::RgbImage screen;
    screen_capture::captureNextPresent([&screen, calls](const screen_capture::RgbImage& shown) {
        screen = shown;
        ++*calls;
    });
    EXPECT_EQ(context->UpdateFrame(0), S_OK);
    return screen;
}

// The picture handed over is the one presented after the request, and only that one.
TEST_F(ScreenCapture, HandsOverTheNextPresentedWindowOnce) {
    display_testing::captureFrames(false);
    ASSERT_EQ(createContext(false), S_OK);
    clearTo(device, 0xFFFFFFFF);
    ASSERT_EQ(context->UpdateFrame(0), S_OK);
    int calls = 0;
    clearTo(device, 0xFF2040C0);
    screen_capture::RgbImage screen = nextScreen(context, &calls);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(screen.width, 320);
    EXPECT_EQ(screen.height, 240);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{319, 239}, std::pair{160, 120}})
        EXPECT_EQ(screen.pixel(x, y), 0x2040C0u) << x << "," << y;
    clearTo(device, 0xFFFFFFFF);
    ASSERT_EQ(context->UpdateFrame(0), S_OK);
    EXPECT_EQ(calls, 1);
}

// Full screen, the whole desktop: the picture and the bars the window shows around it.
TEST_F(ScreenCapture, FullScreenHandsOverTheWholeWindowWithItsBars) {
    SDL_DisplayMode desktop;
    SDL_GetDesktopDisplayMode(0, &desktop);
    // A back buffer wider than the desktop's shape leaves bars above and below.
    ASSERT_EQ(createContext(true, 800, 400), S_OK);
    clearTo(device, 0xFFFF0000);
    int calls = 0;
    screen_capture::RgbImage screen = nextScreen(context, &calls);
    ASSERT_EQ(screen.width, desktop.w);
    ASSERT_EQ(screen.height, desktop.h);
    EXPECT_EQ(screen.pixel(desktop.w / 2, desktop.h / 2), 0xFF0000u);
    EXPECT_EQ(screen.pixel(desktop.w / 2, 0), 0u);
    EXPECT_EQ(screen.pixel(desktop.w / 2, desktop.h - 1), 0u);
    EXPECT_EQ(screen.rgb, display_testing::lastWindowFrame().rgb);
}

TEST_F(ScreenCapture, WritesThePictureAsPng) {
    screen_capture::RgbImage image;
    image.width = 3;
    image.height = 2;
    image.rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const char* path = "screen_capture_test.png";
    ASSERT_TRUE(screen_capture::writePng(image, path));
    int width = 0, height = 0, channels = 0;
    unsigned char* read = stbi_load(path, &width, &height, &channels, 3);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 18), image.rgb);
    stbi_image_free(read);
    std::remove(path);
}

TEST_F(ScreenCapture, AnEmptyOrShortPictureIsNotWritten) {
    screen_capture::RgbImage empty;
    EXPECT_FALSE(screen_capture::writePng(empty, "screen_capture_empty.png"));
    screen_capture::RgbImage shortRows;
    shortRows.width = 4;
    shortRows.height = 4;
    shortRows.rgb.resize(10);
    EXPECT_FALSE(screen_capture::writePng(shortRows, "screen_capture_short.png"));
    EXPECT_FALSE(screen_capture::writePng(shortRows, nullptr));
}

} // namespace
