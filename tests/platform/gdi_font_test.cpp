// CreateFontA: faces found by name or substituted by family, sized as GDI sizes them, and
// kept in a cache across the fonts created with the same parameters.
#include "platform/font_face.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

HFONT font(int height, int width, int weight, DWORD pitchAndFamily, const char* face) {
    return CreateFontA(height, width, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_TT_PRECIS, CLIP_TT_ALWAYS, PROOF_QUALITY, pitchAndFamily, face);
}

HFONT headlineFont() {
    return font(-30, 25, FW_MEDIUM, FF_DECORATIVE | DEFAULT_PITCH, "matisse ITC");
}

int textWidth(const FontFace* face, const char* utf8) {
    int width = 0, height = 0;
    return TTF_SizeUTF8(face->font, utf8, &width, &height) == 0 ? width : -1;
}

TEST(GdiFont, SameParametersShareOneFaceThatOutlivesItsHandles) {
    HFONT first = headlineFont();
    HFONT second = headlineFont();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const FontFace* face = fontFaceOf(first);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(fontFaceOf(second), face);
    EXPECT_TRUE(DeleteObject(first));
    EXPECT_EQ(fontFaceOf(first), nullptr);
    EXPECT_GT(textWidth(fontFaceOf(second), "Zorbín"), 0);
    EXPECT_TRUE(DeleteObject(second));
    HFONT third = headlineFont();
    EXPECT_EQ(fontFaceOf(third), face);
    EXPECT_TRUE(DeleteObject(third));
    HFONT other = font(-30, 0, FW_MEDIUM, FF_DECORATIVE | DEFAULT_PITCH, "matisse ITC");
    EXPECT_NE(fontFaceOf(other), face);
    DeleteObject(other);
}

TEST(GdiFont, FindsAnInstalledFaceByName) {
    HFONT sans = font(-20, 0, FW_NORMAL, FF_DONTCARE, "dejavu sans");
    ASSERT_NE(fontFaceOf(sans), nullptr);
    EXPECT_EQ(fontFaceOf(sans)->family, "DejaVu Sans");
    DeleteObject(sans);
}

// A missing decorative face is replaced by a decorative one, not by the plain sans face.
TEST(GdiFont, MissingDecorativeFaceFallsBackToAnInstalledDecorativeFace) {
    HFONT headline = headlineFont();
    HFONT plain = font(-30, 0, FW_MEDIUM, FF_DONTCARE, "no such face");
    const FontFace* decorative = fontFaceOf(headline);
    const FontFace* sans = fontFaceOf(plain);
    ASSERT_NE(decorative, nullptr);
    ASSERT_NE(sans, nullptr);
    EXPECT_TRUE(std::filesystem::exists(decorative->path)) << decorative->path;
    EXPECT_NE(decorative->family, sans->family);
    // The substitute has the letters of the game's texts.
    EXPECT_GT(textWidth(decorative, "Zorbín ěščřžýáíéůú"), 0);
    std::cout << "decorative substitute: " << decorative->family << " (" << decorative->path
              << ")\n";
    DeleteObject(headline);
    DeleteObject(plain);
}

// Negative heights ask for the character (em) height, positive ones for the cell height.
TEST(GdiFont, HeightsAreReadAsGdiReadsThem) {
    for (int height : {12, 16, 30, 47}) {
        HFONT cell = font(height, 0, FW_NORMAL, FF_SWISS, "DejaVu Sans");
        HFONT character = font(-height, 0, FW_NORMAL, FF_SWISS, "DejaVu Sans");
        int cellHeight = TTF_FontHeight(fontFaceOf(cell)->font);
        EXPECT_LE(cellHeight, height);
        EXPECT_GE(cellHeight, height - 2);
        // DejaVu Sans has a cell about 1.16 em tall.
        EXPECT_GT(TTF_FontHeight(fontFaceOf(character)->font), height * 11 / 10);
        DeleteObject(cell);
        DeleteObject(character);
    }
}

TEST(GdiFont, WeightChoosesTheBoldFace) {
    HFONT bold = font(-20, 0, FW_BOLD, FF_SWISS, "DejaVu Sans");
    HFONT normal = font(-20, 0, FW_NORMAL, FF_SWISS, "DejaVu Sans");
    EXPECT_NE(fontFaceOf(bold)->path.find("Bold"), std::string::npos);
    EXPECT_EQ(fontFaceOf(normal)->path.find("Bold"), std::string::npos);
    EXPECT_GT(textWidth(fontFaceOf(bold), "Sprajtek:"), textWidth(fontFaceOf(normal), "Sprajtek:"));
    DeleteObject(bold);
    DeleteObject(normal);
}

TEST(GdiFont, DefaultFontIsABoldSansWithSixteenPixelCells) {
    const FontFace* face = defaultFontFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->family, "DejaVu Sans");
    EXPECT_NE(face->path.find("Bold"), std::string::npos);
    EXPECT_EQ(TTF_FontHeight(face->font), 16);
}

} // namespace
