// With a fontconfig configuration that knows no font, texts are still drawn: in the sans face
// the program's packages install.
#include "platform/font_face.h"
#include "platform/font_lookup.h"
#include "platform/gdi.h"
#include "platform/text_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// fontconfig reads its configuration once: the empty one is chosen before any lookup.
class EmptyFontConfiguration : public testing::Environment {
    void SetUp() override {
        // The path is absolute, so it still holds if the working directory changes before
        // fontconfig reads it.
        const std::string path = std::filesystem::absolute("font_fallback_empty.conf").string();
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        ASSERT_EQ(setenv("FONTCONFIG_FILE", path.c_str(), 1), 0);
    }
};
// The initializer registers the environment before main runs, and GoogleTest calls its SetUp
// before the first test. GoogleTest also owns and deletes the object, so nothing here may delete
// it.
const testing::Environment* const emptyConfiguration =
    testing::AddGlobalTestEnvironment(new EmptyFontConfiguration);

struct FallbackCase {
    const char* face;
    int weight;
    const char* file;
    bool bold;
};

class FontFallback : public testing::TestWithParam<FallbackCase> {};

TEST_P(FontFallback, FindsTheInstalledSansAndDrawsWithIt) {
    const FallbackCase& c = GetParam();
    FontFile file;
    // A decorative family is asked for, yet the plain sans is expected, since the empty
    // configuration knows no decorative face to offer.
    ASSERT_TRUE(findFontFile(c.face, c.weight, false, FF_DECORATIVE, file));
    EXPECT_EQ(std::filesystem::path(file.path).filename(), c.file);
    EXPECT_EQ(file.bold, c.bold);

    HFONT font = CreateFontA(-24, 0, 0, 0, c.weight, 0, 0, 0, 0, 0, 0, 0, FF_DECORATIVE, c.face);
    const FontFace* face = fontFaceOf(font);
    ASSERT_NE(face, nullptr);
    std::unique_ptr<GdiBitmap> line = renderTextLine(*face, "Mrtvej", RGB(255, 0, 0), false);
    ASSERT_NE(line, nullptr);
    // Pixels are 0xAARRGGBB while RGB(255, 0, 0) is 0x0000FF, so red must arrive as 0xFF0000. Only
    // pixels more than half opaque count, which keeps faint glyph edges out.
    int covered = 0;
    for (uint32_t pixel : line->pixels)
        covered += (pixel >> 24) > 128 && (pixel & 0xFFFFFF) == 0xFF0000;
    EXPECT_GT(covered, 50);
    DeleteObject(font);
}

// FW_BOLD picks the bold file; weight 400 and the unspecified weight 0 both end at the regular
// one, even with an empty face name.
INSTANTIATE_TEST_SUITE_P(Faces, FontFallback,
                         testing::Values(FallbackCase{"Arial", FW_BOLD, "DejaVuSans-Bold.ttf",
                                                      true},
                                         FallbackCase{"Arial", 400, "DejaVuSans.ttf", false},
                                         FallbackCase{"", 0, "DejaVuSans.ttf", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
