// TextOutA on a memory device context: where and in which colour the text lands, the
// background modes, code page 1250 letters, the width of stretched fonts and the line cache.
#include "platform/font_face.h"
#include "platform/gdi.h"
#include "platform/gdi_object.h"
#include "platform/screen_capture.h"
#include "platform/text_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Opaque, and neither white nor one of the text colours used below, so a pixel that differs from
// it counts as ink.
constexpr uint32_t BACKGROUND = 0xFF102040;

// A DC over a bitmap in memory that blends what is drawn on it by its alpha.
struct MemoryDc : GdiDeviceContext {
    GdiBitmap canvas;
    // Borrowed from the caller of drawImage and null until something is drawn. Tests read it after
    // TextOutA has returned, so they rely on the line cache keeping the image alive.
    const GdiBitmap* lastImage = nullptr;
    uint64_t lastCacheKey = 0;
    int lastWidth = 0, lastHeight = 0;

    MemoryDc(int width, int height) {
        canvas.width = width;
        canvas.height = height;
        canvas.pixels.assign(size_t(width) * height, BACKGROUND);
    }

    GdiBitmap* target() override { return &canvas; }

    // Records the image before blending it, so the last values describe the whole cell even where
    // the canvas cuts it off.
    void drawImage(int x, int y, const GdiBitmap& image) override {
        lastImage = &image;
        lastCacheKey = image.cacheKey;
        lastWidth = image.width;
        lastHeight = image.height;
        for (int iy = 0; iy < image.height; ++iy)
            for (int ix = 0; ix < image.width; ++ix) {
                int cx = x + ix, cy = y + iy;
                // Clips pixel by pixel, which lets text start or end outside the canvas without
                // touching memory beyond it.
                if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height)
                    continue;
                uint32_t source = image.pixels[size_t(iy) * image.width + ix];
                uint32_t& dest = canvas.pixels[size_t(cy) * canvas.width + cx];
                // Adding 127 rounds the division to the nearest value. Alpha 255 gives the source
                // exactly and alpha 0 leaves the canvas as it was, which the exact comparisons
                // with BACKGROUND and the text colour need. For example, source 240 over 32 at
                // alpha 128 gives (30720 + 4064 + 127) / 255 = 136.
                uint32_t alpha = source >> 24, blended = 0xFF000000;
                for (int shift = 0; shift < 24; shift += 8) {
                    uint32_t s = source >> shift & 0xFF, d = dest >> shift & 0xFF;
                    blended |= ((s * alpha + d * (255 - alpha) + 127) / 255) << shift;
                }
                dest = blended;
            }
    }

    HDC handle() { return handleOf(this); }
    uint32_t at(int x, int y) const { return canvas.pixels[size_t(y) * canvas.width + x]; }

    // Sets the state TextOutA reads from the context, then draws through the public handle. A null
    // font selects the default face. The length is counted in bytes, which in code page 1250 is
    // one for each letter.
    void write(HFONT font, COLORREF colour, int mode, int x, int y, const char* text) {
        this->font = font;
        textColor = colour;
        backgroundMode = mode;
        ASSERT_TRUE(TextOutA(handle(), x, y, text, int(std::strlen(text))));
    }
};

// A width of 0 keeps the natural proportions of the face; another value stretches or narrows it.
// The caller deletes the handle.
HFONT headlineFont(int width = 25) {
    return CreateFontA(-30, width, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY, FF_DECORATIVE | DEFAULT_PITCH,
                       "matisse ITC");
}

// COLORREF holds red in its lowest byte and the canvas holds blue there, so the channels change
// places: RGB(200, 0, 0) is 0x0000C8 and becomes 0xFFC80000.
uint32_t argb(COLORREF colour) {
    return 0xFF000000 | GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
}

struct Box {
    // The box starts inside out, so the first inked pixel sets all four sides. If there is none,
    // right stays -1, which the test for empty text relies on.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right, bottom exclusive
};

// The box of the pixels that differ from the background.
Box inkBox(const MemoryDc& dc) {
    Box box;
    for (int y = 0; y < dc.canvas.height; ++y)
        for (int x = 0; x < dc.canvas.width; ++x)
            if (dc.at(x, y) != BACKGROUND) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

// Only exact matches count, so the half-blended edges of glyphs are left out.
int countColour(const MemoryDc& dc, uint32_t colour) {
    int count = 0;
    for (uint32_t pixel : dc.canvas.pixels)
        count += pixel == colour;
    return count;
}

TEST(GdiText, DrawsTheTextColourInTheCellAtTheGivenPoint) {
    MemoryDc dc(400, 120);
    HFONT font = headlineFont();
    // "\xED" is í in code page 1250. A hex escape runs on through every hex digit after it, so a
    // following letter from a to f would have to go into a separate literal.
    dc.write(font, RGB(0, 240, 0), TRANSPARENT, 115, 55, "Zorb\xEDn");
    Box ink = inkBox(dc);
    // The ink lies inside the line's cell, whose top-left corner is the given point.
    EXPECT_GE(ink.left, 115);
    // The slack of 10 and 15 pixels allows for the empty space before the first letter and above
    // it in the cell.
    EXPECT_LT(ink.left, 115 + 10);
    EXPECT_GE(ink.top, 55);
    EXPECT_LT(ink.top, 55 + 15);
    EXPECT_LE(ink.right, 115 + dc.lastWidth);
    EXPECT_LE(ink.bottom, 55 + dc.lastHeight);
    EXPECT_GT(ink.right - ink.left, 100);
    // Transparent: the cell's corner keeps the background; the glyphs' cores are the colour.
    EXPECT_EQ(dc.at(115, 55), BACKGROUND);
    EXPECT_GT(countColour(dc, argb(RGB(0, 240, 0))), 20);
    DeleteObject(font);
}

TEST(GdiText, OpaqueModeFillsTheCellWithWhite) {
    MemoryDc dc(300, 60);
    dc.write(nullptr, RGB(200, 0, 0), OPAQUE, 20, 10, "Sprajtek:42");
    // With the cell filled, the ink box equals the whole image and not just the glyphs, so its
    // sides can be compared exactly.
    EXPECT_EQ(inkBox(dc).left, 20);
    EXPECT_EQ(inkBox(dc).top, 10);
    EXPECT_EQ(inkBox(dc).right, 20 + dc.lastWidth);
    EXPECT_EQ(inkBox(dc).bottom, 10 + dc.lastHeight);
    EXPECT_EQ(dc.at(20, 10), 0xFFFFFFFFu);
    EXPECT_GT(countColour(dc, argb(RGB(200, 0, 0))), 20);
}

TEST(GdiText, DefaultFontCellIsSixteenPixelsTall) {
    MemoryDc dc(300, 60);
    dc.write(nullptr, RGB(0, 240, 0), TRANSPARENT, 65, 20, "Sprajtek:0");
    EXPECT_EQ(dc.lastHeight, 16);
    Box ink = inkBox(dc);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 36);
}

// Code page 1250 letters come out as the letters themselves: the same picture as the text
// given in UTF-8.
TEST(GdiText, CodePage1250LettersRenderAsThoseLetters) {
    struct Line {
        const char* cp1250;
        const char* utf8;
    };
    // The UTF-8 text is rendered directly, without the conversion TextOutA makes, and serves as
    // the reference. Equal pixels mean that bytes such as 0xF9 and 0xF8 came out as ů and ř.
    for (const Line& line :
         {Line{"Sn\xEDmk\xF9 za vte\xF8inu:", "Snímků za vteřinu:"},
          Line{"Pam\xEC\x9D pro textury-celkem:", "Paměť pro textury-celkem:"}}) {
        MemoryDc dc(400, 40);
        dc.write(nullptr, RGB(240, 240, 0), TRANSPARENT, 0, 0, line.cp1250);
        ASSERT_NE(dc.lastImage, nullptr);
        auto expected = renderTextLine(*defaultFontFace(), line.utf8, RGB(240, 240, 0), false);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(dc.lastWidth, expected->width) << line.utf8;
        EXPECT_EQ(dc.lastImage->pixels, expected->pixels) << line.utf8;
        // A letter lost to '?' would change the picture.
        auto lost =
            renderTextLine(*defaultFontFace(), "Sn?mk? za vte?inu:", RGB(240, 240, 0), false);
        EXPECT_NE(dc.lastImage->pixels, lost->pixels);
    }
}

TEST(GdiText, WidthStretchesAndNarrowsTheGlyphs) {
    HFONT natural = headlineFont(0), wide = headlineFont(25), narrow = headlineFont(5);
    MemoryDc dc(800, 60);
    // The three lines are drawn over each other on one canvas, which does no harm as only the
    // recorded sizes are compared.
    dc.write(natural, RGB(0, 240, 0), TRANSPARENT, 0, 0, "Zorb\xEDn");
    int naturalWidth = dc.lastWidth, naturalHeight = dc.lastHeight;
    double stretch = fontFaceOf(wide)->stretch;
    EXPECT_GT(stretch, 1.0);
    dc.write(wide, RGB(0, 240, 0), TRANSPARENT, 0, 0, "Zorb\xEDn");
    // One pixel of tolerance covers the rounding of the stretched width to whole pixels. The
    // height must not change with it.
    EXPECT_NEAR(dc.lastWidth, naturalWidth * stretch, 1.0);
    EXPECT_EQ(dc.lastHeight, naturalHeight);
    dc.write(narrow, RGB(0, 240, 0), TRANSPARENT, 0, 0, "Zorb\xEDn");
    EXPECT_LT(dc.lastWidth, naturalWidth);
    for (HFONT font : {natural, wide, narrow})
        DeleteObject(font);
}

TEST(GdiText, RepeatedLinesComeFromTheCache) {
    MemoryDc dc(300, 40);
    dc.write(nullptr, RGB(0, 128, 0), TRANSPARENT, 0, 0, "Sprajtek:17");
    const GdiBitmap* first = dc.lastImage;
    uint64_t key = dc.lastCacheKey;
    EXPECT_NE(key, 0u);
    // Only the position differs from the first call. It is not part of the key, so the very same
    // image comes back.
    dc.write(nullptr, RGB(0, 128, 0), TRANSPARENT, 50, 10, "Sprajtek:17");
    EXPECT_EQ(dc.lastImage, first);
    EXPECT_EQ(dc.lastCacheKey, key);
    // From here each call differs from the first in one property that shapes the picture: a colour
    // one step off, the background mode, then the text. Each must give another key, or a stale
    // line would be shown.
    dc.write(nullptr, RGB(0, 129, 0), TRANSPARENT, 0, 0, "Sprajtek:17");
    EXPECT_NE(dc.lastCacheKey, key);
    dc.write(nullptr, RGB(0, 128, 0), OPAQUE, 0, 0, "Sprajtek:17");
    EXPECT_NE(dc.lastCacheKey, key);
    dc.write(nullptr, RGB(0, 128, 0), TRANSPARENT, 0, 0, "Sprajtek:18");
    EXPECT_NE(dc.lastCacheKey, key);
}

TEST(GdiText, RefusesBadCallsAndDrawsNothingForEmptyText) {
    MemoryDc dc(50, 20);
    EXPECT_FALSE(TextOutA(nullptr, 0, 0, "x", 1));
    // A negative length is refused, not read as a request to measure the string.
    EXPECT_FALSE(TextOutA(dc.handle(), 0, 0, "x", -1));
    EXPECT_FALSE(TextOutA(dc.handle(), 0, 0, nullptr, 3));
    // An empty text succeeds without reaching drawImage, so lastImage is still null below.
    EXPECT_TRUE(TextOutA(dc.handle(), 0, 0, "x", 0));
    EXPECT_EQ(dc.lastImage, nullptr);
    EXPECT_EQ(inkBox(dc).right, -1);
}

// Draws the statistics text as a frame shows it and saves it for a look.
TEST(GdiText, StatisticsTextPicture) {
    MemoryDc dc(400, 180);
    HFONT headline = headlineFont();
    dc.write(headline, RGB(0, 240, 0), TRANSPARENT, 115, 55, "Zorb\xEDn");
    // The same word is drawn twice, the second time one pixel further right and down. Red must
    // come last: it covers the yellow except for a thin edge at the upper left.
    dc.write(headline, RGB(240, 240, 0), TRANSPARENT, 19, 4, "Mrtvej");
    dc.write(headline, RGB(240, 0, 0), TRANSPARENT, 20, 5, "Mrtvej");
    dc.write(nullptr, RGB(0, 240, 0), TRANSPARENT, 65, 105, "Sn\xEDmk\xF9 za vte\xF8inu:60");
    dc.write(nullptr, RGB(0, 128, 0), TRANSPARENT, 65, 120, "Sprajtek:123");
    dc.write(nullptr, RGB(240, 240, 0), TRANSPARENT, 65, 135,
             "Pam\xEC\x9D pro textury-celkem:65536KB");
    dc.write(nullptr, RGB(128, 128, 0), TRANSPARENT, 65, 150,
             "Pam\xEC\x9D pro textury-voln\xE1:60000KB");
    DeleteObject(headline);
    screen_capture::RgbImage image{dc.canvas.width, dc.canvas.height, {}};
    // Unpacks 0xAARRGGBB into red, green and blue bytes and drops the alpha, which is 0xFF all
    // over the canvas.
    for (uint32_t pixel : dc.canvas.pixels)
        image.rgb.insert(image.rgb.end(),
                         {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
    ASSERT_TRUE(screen_capture::writePng(image, "gdi_text_statistics.png"));
    // Each line left its colour in its own band.
    for (int top : {105, 120, 135, 150}) {
        bool inked = false;
        // The band is 15 rows high, the distance between the lines, although a cell has 16. Both
        // loops stop at the first inked pixel.
        for (int y = top; y < top + 15 && !inked; ++y)
            for (int x = 65; x < 300 && !inked; ++x)
                inked = dc.at(x, y) != BACKGROUND;
        EXPECT_TRUE(inked) << top;
    }
}

} // namespace
