// BMP pictures made into textures on the OpenGL device: the size the device's capabilities
// ask for with the picture in the top-left corner, the 16-bit format picked, and no texture
// from a device without a plain 16-bit format.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/display_device.h"
#include "platform/testing_display.h"
#include "tests/platform/display_fixture.h"
#include "tests/support/fake_direct_draw.h"
#include "tests/support/test_files.h"

namespace {

// Loads a small marked picture through loadBitmapTexture and reads the resulting surface back to
// judge its size, format and texels. The fixture makes the context and the picture file; a test
// then sets the capabilities or the format list, which has to happen before the load, and inspects
// the texture it stored in the fixture. The last group calls pickTextureFormat directly, one
// format at a time, with no device involved.
constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF, GREEN = 0x00FF00, YELLOW = 0xFFFF00;

// 100 by 60: red left half, blue right half, a green last column and a yellow last row, so
// that a stretched or moved picture shows.
uint32_t picture(int x, int y) {
    // The row is tested before the column, so the corner at (99, 59) is yellow and not green; the
    // size test expects it so.
    if (y == 59)
        return YELLOW;
    if (x == 99)
        return GREEN;
    return x < 50 ? RED : BLUE;
}

// 0xRRGGBB of a 5-6-5 texel.
uint32_t fromR5G6B5(uint16_t texel) {
    uint32_t r = (texel >> 11) & 0x1F, g = (texel >> 5) & 0x3F, b = texel & 0x1F;
    // Scaling by 255/31 and 255/63 brings a full channel back to exactly 255: 0xF800 has r = 31
    // and gives 0xFF0000. That is why the tests can compare texels with the colour constants for
    // equality.
    return (r * 255 / 31) << 16 | (g * 255 / 63) << 8 | (b * 255 / 31);
}

// Holds at most one texture per test. A test that stores its result in the texture member leaves
// the release to TearDown.
class BitmapTexture : public DisplayFixture {
  protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        // A failed assertion here ends SetUp and keeps the test body from running, so the tests
        // can take the context for granted.
        ASSERT_EQ(createContext(false), S_OK);
        writeBmp("picture.bmp", 100, 60, picture);
    }
    void TearDown() override {
        // Released before the base fixture takes the display down. The pointer is still null in
        // tests that expect no texture, hence the check.
        if (texture)
            texture->Release();
        DisplayFixture::TearDown();
    }

    DDSURFACEDESC2 describe() {
        DDSURFACEDESC2 desc{};
        // DirectDraw wants dwSize filled in before the call, as it tells the structure's version.
        // The texture must not be null here, so callers assert that first.
        desc.dwSize = sizeof desc;
        texture->GetSurfaceDesc(&desc);
        return desc;
    }

    // The texture's texels as 0xRRGGBB, rows top-down; it must be 5-6-5.
    std::vector<uint32_t> texels(DWORD width, DWORD height) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        std::vector<uint32_t> out;
        // A failed lock gives an empty vector, which the caller notices by comparing the size with
        // width times height.
        if (FAILED(texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr)))
            return out;
        for (DWORD y = 0; y < height; ++y) {
            // Rows are lPitch bytes apart, which may be more than two bytes per texel times the
            // width, so the step is taken on a byte pointer before the cast to 16-bit texels.
            auto* row = reinterpret_cast<const uint16_t*>(
                static_cast<const uint8_t*>(desc.lpSurface) + y * desc.lPitch);
            for (DWORD x = 0; x < width; ++x)
                out.push_back(fromR5G6B5(row[x]));
        }
        texture->Unlock(nullptr);
        return out;
    }

    // As a member it exists before SetUp writes the picture and goes only after TearDown has run.
    TemporaryWorkingDirectory directory;
    IDirectDrawSurface7* texture = nullptr;
};

// One set of capability bits and the texture size expected from it for the 100 by 60 picture.
struct SizeCase {
    const char* name;
    DWORD caps;
    DWORD width;
    DWORD height;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in failures instead
// of its raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class TextureSize : public BitmapTexture, public testing::WithParamInterface<SizeCase> {};

TEST_P(TextureSize, FollowsTheCapabilitiesWithThePictureInTheTopLeft) {
    const SizeCase& c = GetParam();
    display_testing::setTextureCaps(c.caps);
    texture = loadBitmapTexture(device, "picture.bmp");
    ASSERT_NE(texture, nullptr);
    DDSURFACEDESC2 desc = describe();
    EXPECT_EQ(desc.dwWidth, c.width);
    EXPECT_EQ(desc.dwHeight, c.height);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwFlags & DDPF_ALPHAPIXELS, 0u);
    // Fatal because texels() decodes 5-6-5 only; with another layout the colour checks below would
    // mean nothing.
    ASSERT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u) << "the device's first 16-bit RGB format";

    std::vector<uint32_t> t = texels(c.width, c.height);
    ASSERT_EQ(t.size(), size_t(c.width) * c.height);
    auto at = [&](int x, int y) { return t[size_t(y) * c.width + x]; };
    // The probes sit on both sides of the colour borders: x = 49 and 50, 98 and 99, y = 58 and 59.
    // A picture moved by a single texel in any direction fails at least one of them.
    EXPECT_EQ(at(0, 0), RED);
    EXPECT_EQ(at(49, 58), RED);
    EXPECT_EQ(at(50, 0), BLUE);
    EXPECT_EQ(at(98, 58), BLUE);
    EXPECT_EQ(at(99, 0), GREEN);
    EXPECT_EQ(at(99, 58), GREEN);
    EXPECT_EQ(at(0, 59), YELLOW);
    EXPECT_EQ(at(99, 59), YELLOW);
    // Beyond the picture the texture stays as it was made: nothing of the picture goes there.
    for (DWORD y = 0; y < c.height; ++y)
        for (DWORD x = 100; x < c.width; ++x)
            ASSERT_NE(at(int(x), int(y)), GREEN) << x << ", " << y;
    // Checks column 0 below the picture. At 100 by 60 neither loop has anything to visit, and at
    // 100 by 100 only this one does.
    for (DWORD y = 60; y < c.height; ++y)
        ASSERT_NE(at(0, int(y)), YELLOW) << y;
}

// Powers of two turn 100 by 60 into 128 by 64. The square rule raises the shorter side to the
// longer, giving 128 by 128 with powers of two and 100 by 100 without. The names become part of
// the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Capabilities, TextureSize,
                         testing::Values(SizeCase{"Any", 0, 100, 60},
                                         SizeCase{"PowerOfTwo", D3DPTEXTURECAPS_POW2, 128, 64},
                                         SizeCase{"PowerOfTwoSquare",
                                                  D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY,
                                                  128, 128},
                                         SizeCase{"Square", D3DPTEXTURECAPS_SQUAREONLY, 100, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapTexture, TakesTheFirstPlainSixteenBitFormatTheDeviceOffers) {
    // The first format is not 16-bit and the second has an alpha mask. The third and fourth both
    // qualify, so a red mask of 0x7C00 instead of 0xF800 shows that the order of the offer
    // decides.
    display_testing::setTextureFormats({FORMAT_A8R8G8B8,
                                        rgbFormat(16, 0x7C00, 0x03E0, 0x1F, 0x8000),
                                        rgbFormat(16, 0x7C00, 0x03E0, 0x1F, 0), FORMAT_R5G6B5});
    texture = loadBitmapTexture(device, "picture.bmp");
    ASSERT_NE(texture, nullptr);
    DDSURFACEDESC2 desc = describe();
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0x7C00u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBAlphaBitMask, 0u);
}

TEST_F(BitmapTexture, ADeviceWithoutPlainSixteenBitFormatsGivesNoTexture) {
    DDPIXELFORMAT luminance{};
    luminance.dwSize = sizeof luminance;
    luminance.dwFlags = DDPF_LUMINANCE;
    luminance.dwRGBBitCount = 16;
    // The offered formats fail on depth, on an alpha mask or, for the last, on being luminance and
    // not RGB.
    display_testing::setTextureFormats({FORMAT_A8R8G8B8, rgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0),
                                        rgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000),
                                        rgbFormat(16, 0x7C00, 0x03E0, 0x1F, 0x8000), luminance});
    EXPECT_EQ(loadBitmapTexture(device, "picture.bmp"), nullptr);
}

TEST_F(BitmapTexture, AMissingFileGivesNoTexture) {
    EXPECT_EQ(loadBitmapTexture(device, "absent.bmp"), nullptr);
}

// The format filter alone: which offered formats it takes, and that it stops at the first.
struct FormatCase {
    const char* name;
    DDPIXELFORMAT format;
    bool taken;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

// Works on its own copy and only adds flags. Applied to R5G5B5, which is accepted as it is, the
// added flag is what causes the refusal.
DDPIXELFORMAT withFlags(DDPIXELFORMAT format, DWORD flags, DWORD fourCc = 0) {
    format.dwFlags |= flags;
    format.dwFourCC = fourCc;
    return format;
}

class PickTextureFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(PickTextureFormat, TakesOnlyPlainSixteenBitRgb) {
    DDPIXELFORMAT offered = GetParam().format;
    // Starts zeroed, so the refused cases can tell that the filter left it alone.
    DDPIXELFORMAT chosen{};
    HRESULT result = pickTextureFormat(&offered, &chosen);
    if (GetParam().taken) {
        // CANCEL ends Direct3D's enumeration at the accepted format, while OK asks for the next
        // one. The comparison covers the whole structure, not just the masks.
        EXPECT_EQ(result, D3DENUMRET_CANCEL);
        EXPECT_EQ(std::memcmp(&chosen, &offered, sizeof chosen), 0);
    } else {
        EXPECT_EQ(result, D3DENUMRET_OK);
        EXPECT_EQ(chosen.dwRGBBitCount, 0u);
        EXPECT_EQ(chosen.dwFlags, 0u);
    }
}

const DDPIXELFORMAT R5G5B5 = rgbFormat(16, 0x7C00, 0x03E0, 0x1F, 0);

INSTANTIATE_TEST_SUITE_P(
    Formats, PickTextureFormat,
    testing::Values(FormatCase{"R5G6B5", FORMAT_R5G6B5, true}, FormatCase{"R5G5B5", R5G5B5, true},
                    FormatCase{"A1R5G5B5", rgbFormat(16, 0x7C00, 0x03E0, 0x1F, 0x8000), false},
                    FormatCase{"A8R8G8B8", FORMAT_A8R8G8B8, false},
                    FormatCase{"X8R8G8B8", rgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0), false},
                    FormatCase{"R8G8B8", rgbFormat(24, 0xFF0000, 0xFF00, 0xFF, 0), false},
                    FormatCase{"R3G3B2", rgbFormat(8, 0xE0, 0x1C, 0x03, 0), false},
                    FormatCase{"Luminance", withFlags(R5G5B5, DDPF_LUMINANCE), false},
                    FormatCase{"BumpLuminance", withFlags(R5G5B5, DDPF_BUMPLUMINANCE), false},
                    FormatCase{"BumpDuDv", withFlags(R5G5B5, DDPF_BUMPDUDV), false},
                    FormatCase{"FourCc", withFlags(R5G5B5, DDPF_FOURCC, 0x31545844), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
