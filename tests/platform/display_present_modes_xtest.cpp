// The picture in each way of presenting it: a window pixel for pixel, and full screen on a
// larger desktop of another shape (1024 by 768 for an 800 by 400 picture: scaled by 1.28 with
// bars above and below), drawn sharp at the desktop's resolution or stretched from the back
// buffer. Clears, pre-transformed draws and text land where the picture puts them, the bars are
// black, text is shown at the scaled size, and locking reads the picture at its own size.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi.h"
#include "tests/platform/display_fixture.h"

namespace {

constexpr uint32_t BACKGROUND = 0x203040, CLEARED = 0xC08000, QUAD = 0x00A0F0, TEXT = 0xF0F0F0;
// In back-buffer pixels, within the test window's 320 by 240: a cleared rectangle, a quad, and
// where a text line starts.
constexpr D3DRECT CLEAR_RECT = {40, 30, 120, 80};
constexpr float QUAD_LEFT = 160, QUAD_TOP = 100, QUAD_SIDE = 50;
constexpr int TEXT_X = 10, TEXT_Y = 150, TEXT_CELL = 40;

struct PresentMode {
    const char* name;
    bool fullScreen;
    const char* renderScale;
    // Drawn straight into the window, or into a back buffer of its own and copied.
    bool straightIn;
};

// A window is made with a depth buffer unless it is made for a stretched picture only: a
// captionless window smaller than the desktop, with the picture stretched. A windowed context
// on such a window draws into a back buffer of its own.
const PresentMode MODES[] = {
    {"window", false, "screen", true},
    {"window_made_for_a_stretched_picture", false, "picture", false},
    {"sharp_full_screen", true, "screen", true},
    {"stretched_full_screen", true, "picture", false},
};

// Where the picture lies in the window: left, top, scale.
struct Placement {
    double left, top, scale;
    int toWindowX(double x) const { return int(std::floor(left + x * scale)); }
    int toWindowY(double y) const { return int(std::floor(top + y * scale)); }
};

// Rows of the window in which the text colour shows, within a rectangle.
int textRows(const display_testing::Frame& frame, int left, int top, int right, int bottom) {
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (colorNear(frame.pixel(x, y), TEXT, 60)) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

class PresentModes : public DisplayFixture, public ::testing::WithParamInterface<PresentMode> {
  protected:
    void SetUp() override {
        setenv("DUEL_RENDER_SCALE", GetParam().renderScale, 1);
        DisplayFixture::SetUp();
    }
    void TearDown() override {
        DisplayFixture::TearDown();
        unsetenv("DUEL_RENDER_SCALE");
    }

    HRESULT createInMode() { return createContext(GetParam().fullScreen, 800, 400); }

    // The picture's size and where it lies in the window.
    Placement placement() {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        EXPECT_EQ(backBuffer->GetSurfaceDesc(&desc), DD_OK);
        width = int(desc.dwWidth);
        height = int(desc.dwHeight);
        if (!GetParam().fullScreen)
            return {0, 0, 1};
        const display_testing::Frame& window = display_testing::lastWindowFrame();
        double scale = std::min(double(window.width) / width, double(window.height) / height);
        return {(window.width - std::round(width * scale)) / 2,
                (window.height - std::round(height * scale)) / 2, scale};
    }

    void drawPicture() {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
                                0xFF000000 | BACKGROUND, 1, 0),
                  D3D_OK);
        D3DRECT rect = CLEAR_RECT;
        ASSERT_EQ(device->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF000000 | CLEARED, 1, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
        D3DCOLOR colour = 0xFF000000 | QUAD;
        float right = QUAD_LEFT + QUAD_SIDE, bottom = QUAD_TOP + QUAD_SIDE;
        D3DTLVERTEX quad[4] = {{QUAD_LEFT, QUAD_TOP, 0.5f, 1, colour, 0, 0, 0},
                               {right, QUAD_TOP, 0.5f, 1, colour, 0, 0, 0},
                               {right, bottom, 0.5f, 1, colour, 0, 0, 0},
                               {QUAD_LEFT, bottom, 0.5f, 1, colour, 0, 0, 0}};
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, quad, 4, 0), D3D_OK);
        ASSERT_EQ(device->EndScene(), D3D_OK);
        drawText();
    }

    void drawText() {
        HDC dc = nullptr;
        ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
        HFONT font = CreateFontA(TEXT_CELL, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 VARIABLE_PITCH | FF_SWISS, "DejaVu Sans");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xF0, 0xF0, 0xF0));
        EXPECT_TRUE(TextOutA(dc, TEXT_X, TEXT_Y, "Hlk", 3));
        SelectObject(dc, old);
        DeleteObject(font);
        EXPECT_EQ(backBuffer->ReleaseDC(dc), DD_OK);
    }

    int width = 0, height = 0;
};

TEST_P(PresentModes, ThePictureLiesInPlaceWithBlackBarsAround) {
    ASSERT_EQ(createInMode(), S_OK);
    drawPicture();
    presentFrame(std::string("present_mode_") + GetParam().name);
    const display_testing::Frame& window = display_testing::lastWindowFrame();
    Placement at = placement();
    int left = at.toWindowX(0), top = at.toWindowY(0);
    int right = at.toWindowX(width) - 1, bottom = at.toWindowY(height) - 1;
    for (auto [x, y] : {std::pair{left, top}, std::pair{right, bottom}, std::pair{left, bottom},
                        std::pair{right, top}})
        EXPECT_EQ(window.pixel(x, y), BACKGROUND) << x << "," << y;
    struct Mark {
        double x, y;
        uint32_t colour;
    };
    // Inside each shape near its corners, and just outside them.
    const double in = 2, out = 2;
    const Mark marks[] = {
        {CLEAR_RECT.x1 + in, CLEAR_RECT.y1 + in, CLEARED},
        {CLEAR_RECT.x2 - in, CLEAR_RECT.y2 - in, CLEARED},
        {CLEAR_RECT.x1 - out, CLEAR_RECT.y1 + in, BACKGROUND},
        {CLEAR_RECT.x2 + out, CLEAR_RECT.y2 - in, BACKGROUND},
        {QUAD_LEFT + in, QUAD_TOP + in, QUAD},
        {QUAD_LEFT + QUAD_SIDE - in, QUAD_TOP + QUAD_SIDE - in, QUAD},
        {QUAD_LEFT - out, QUAD_TOP + in, BACKGROUND},
        {QUAD_LEFT + QUAD_SIDE - in, QUAD_TOP + QUAD_SIDE + out, BACKGROUND},
    };
    for (const Mark& mark : marks)
        EXPECT_TRUE(
            colorNear(window.pixel(at.toWindowX(mark.x), at.toWindowY(mark.y)), mark.colour, 8))
            << mark.x << "," << mark.y;
    if (!GetParam().fullScreen)
        return;
    for (int x : {0, window.width / 2, window.width - 1}) {
        EXPECT_EQ(window.pixel(x, top - 1), 0u) << x;
        EXPECT_EQ(window.pixel(x, bottom + 1), 0u) << x;
        EXPECT_EQ(window.pixel(x, 0), 0u) << x;
        EXPECT_EQ(window.pixel(x, window.height - 1), 0u) << x;
    }
}

// A copy of the picture is made only where it is stretched.
TEST_P(PresentModes, OnlyAStretchedPictureHasABackBufferOfItsOwn) {
    ASSERT_EQ(createInMode(), S_OK);
    display_testing::HeldObjects held = display_testing::heldObjects();
    EXPECT_EQ(held.glFramebuffers, GetParam().straightIn ? 0 : 1);
    EXPECT_EQ(held.glRenderbuffers, GetParam().straightIn ? 0 : 1);
}

// What the tests' capture calls the picture is what the window shows of it.
TEST_P(PresentModes, TheCapturedPictureIsTheWindowsShare) {
    ASSERT_EQ(createInMode(), S_OK);
    drawPicture();
    presentFrame(std::string("present_mode_picture_") + GetParam().name);
    const display_testing::Frame& picture = display_testing::lastFrame();
    const display_testing::Frame& window = display_testing::lastWindowFrame();
    Placement at = placement();
    double pictureScale = GetParam().straightIn ? at.scale : 1;
    EXPECT_EQ(picture.width, int(std::round(width * pictureScale)));
    EXPECT_EQ(picture.height, int(std::round(height * pictureScale)));
    if (!GetParam().straightIn)
        return;
    for (auto [x, y] : {std::pair{10, 10}, std::pair{picture.width / 2, picture.height / 2},
                        std::pair{picture.width - 1, picture.height - 1}})
        EXPECT_EQ(picture.pixel(x, y), window.pixel(int(at.left) + x, int(at.top) + y));
}

// Text is as tall in the window as the picture's scale makes it: rendered at the scaled size
// when drawn straight in, stretched with the picture otherwise.
TEST_P(PresentModes, TextIsShownAtTheScaledSize) {
    ASSERT_EQ(createContext(false), S_OK);
    drawText();
    presentFrame("present_mode_text_reference");
    int unscaled = textRows(display_testing::lastWindowFrame(), TEXT_X, TEXT_Y - 10, TEXT_X + 150,
                            TEXT_Y + 2 * TEXT_CELL);
    ASSERT_GT(unscaled, TEXT_CELL / 2);

    ASSERT_EQ(createInMode(), S_OK);
    drawPicture();
    presentFrame(std::string("present_mode_text_") + GetParam().name);
    Placement at = placement();
    int shown = textRows(display_testing::lastWindowFrame(), at.toWindowX(TEXT_X),
                         at.toWindowY(TEXT_Y - 10), at.toWindowX(TEXT_X + 150),
                         at.toWindowY(TEXT_Y + 2 * TEXT_CELL));
    EXPECT_GT(shown, 0);
    EXPECT_NEAR(shown, unscaled * at.scale, 2 + at.scale);
}

// Locking reads the picture at the back buffer's size whatever the window's resolution, and
// what is written back shows in place.
TEST_P(PresentModes, LockingReadsAndWritesThePictureAtItsOwnSize) {
    ASSERT_EQ(createInMode(), S_OK);
    drawPicture();
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(backBuffer->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    auto pixelAt = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                  size_t(y) * desc.lPitch + size_t(x) * 4) &
               0xFFFFFFu;
    };
    EXPECT_EQ(pixelAt(CLEAR_RECT.x1 + 1, CLEAR_RECT.y1 + 1), CLEARED);
    EXPECT_EQ(pixelAt(CLEAR_RECT.x1 - 2, CLEAR_RECT.y1 + 1), BACKGROUND);
    EXPECT_EQ(pixelAt(int(QUAD_LEFT) + 1, int(QUAD_TOP + QUAD_SIDE) - 2), QUAD);
    EXPECT_EQ(pixelAt(int(desc.dwWidth) - 1, int(desc.dwHeight) - 1), BACKGROUND);
    // A red row written across the picture's top.
    for (DWORD x = 0; x < desc.dwWidth; ++x)
        reinterpret_cast<uint32_t*>(desc.lpSurface)[x] = 0xFFFF0000;
    ASSERT_EQ(backBuffer->Unlock(nullptr), DD_OK);
    presentFrame(std::string("present_mode_locked_") + GetParam().name);
    const display_testing::Frame& window = display_testing::lastWindowFrame();
    Placement at = placement();
    EXPECT_EQ(window.pixel(at.toWindowX(width / 2), at.toWindowY(0.5)), 0xFF0000u);
    EXPECT_TRUE(
        colorNear(window.pixel(at.toWindowX(CLEAR_RECT.x1 + 2), at.toWindowY(CLEAR_RECT.y1 + 2)),
                  CLEARED, 8));
}

INSTANTIATE_TEST_SUITE_P(Modes, PresentModes, ::testing::ValuesIn(MODES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
