// Texture pixels to and from 0xAARRGGBB in every format the device offers.
#include <gtest/gtest.h>

#include "platform/pixel_format.h"

namespace {

// Each conversion pairs a colour with its stored bits and the colour read back. The first test
// writes one pixel with rowFromArgb and hands the same bytes to rowToArgb, so what is lost in
// storing shows in the reading. The others check which formats are accepted and how row sizes are
// counted.
struct Conversion {
    const char* name;
    DDPIXELFORMAT format;
    uint32_t argb;     // written
    uint32_t raw;      // as stored in the format
    uint32_t readBack; // read back as 0xAARRGGBB
};

// In 0xFFFF8040 as R5G6B5, red FF becomes 31, green 80 becomes 32 and blue 40 becomes 8, giving
// 0xFC08. Read back, 32 of 63 widens to 0x82 and 8 of 31 to 0x42.
const Conversion CONVERSIONS[] = {
    {"A8R8G8B8", FORMAT_A8R8G8B8, 0x80123456, 0x80123456, 0x80123456},
    {"X8R8G8B8 keeps no alpha", FORMAT_X8R8G8B8, 0x80123456, 0x00123456, 0xFF123456},
    {"R5G6B5 drops low bits", FORMAT_R5G6B5, 0xFFFF8040, 0xFC08, 0xFFFF8242},
    {"R5G6B5 white", FORMAT_R5G6B5, 0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF},
    {"X1R5G5B5", rgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0), 0xFF00FF00, 0x03E0, 0xFF00FF00},
    {"A1R5G5B5", rgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000), 0x80FF0000, 0xFC00, 0xFFFF0000},
    {"A4R4G4B4", rgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000), 0x7F10F0A0, 0x71FA, 0x7711FFAA},
    {"L8 from grey", luminanceFormat(8, 0xFF), 0xFF808080, 0x80, 0xFF808080},
    {"R8G8B8", rgbFormat(24, 0xFF0000, 0xFF00, 0xFF, 0), 0xFF010203, 0x010203, 0xFF010203},
};

TEST(PixelFormat, RowsConvertBothWays) {
    for (const Conversion& c : CONVERSIONS) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(isSupportedFormat(c.format));
        uint8_t stored[4] = {0, 0, 0, 0};
        rowFromArgb(c.format, &c.argb, stored, 1);
        // Joined lowest byte first; bytes a narrow format leaves unwritten stay zero, so one
        // comparison suits 8 to 32 bits.
        uint32_t raw = stored[0] | stored[1] << 8 | stored[2] << 16 | uint32_t(stored[3]) << 24;
        EXPECT_EQ(raw, c.raw);
        uint32_t back = 0;
        rowToArgb(c.format, stored, &back, 1);
        EXPECT_EQ(back, c.readBack);
    }
}

TEST(PixelFormat, OnlyFormatsThatCanBeStoredAreSupported) {
    DDPIXELFORMAT bump = rgbFormat(16, 0xFF, 0xFF00, 0, 0);
    bump.dwFlags = DDPF_BUMPDUDV;
    EXPECT_FALSE(isSupportedFormat(bump));
    EXPECT_FALSE(isSupportedFormat(rgbFormat(12, 0xF00, 0xF0, 0xF, 0)));
    // The red mask lies above bit 15, outside a 16-bit pixel.
    EXPECT_FALSE(isSupportedFormat(rgbFormat(16, 0xFF0000, 0xFF00, 0xFF, 0)));
    EXPECT_FALSE(isSupportedFormat(fourCcFormat(fourCc('Y', 'U', 'Y', '2'))));
    EXPECT_TRUE(isSupportedFormat(fourCcFormat(FOURCC_DXT5)));
    for (const DDPIXELFORMAT& offered : defaultTextureFormats())
        EXPECT_TRUE(isSupportedFormat(offered));
}

TEST(PixelFormat, CompressedSurfacesAreCountedInBlocks) {
    // Ten pixels need three blocks of four: 3 * 8 = 24 bytes for DXT1, 3 * 16 = 48 for DXT3.
    EXPECT_EQ(rowBytes(fourCcFormat(FOURCC_DXT1), 10), 24u);
    EXPECT_EQ(rowBytes(fourCcFormat(FOURCC_DXT3), 10), 48u);
    EXPECT_EQ(rowCount(fourCcFormat(FOURCC_DXT1), 10), 3u);
    EXPECT_EQ(rowBytes(FORMAT_R5G6B5, 10), 20u);
}

} // namespace
