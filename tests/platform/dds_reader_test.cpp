// DDS decoding: uncompressed formats with their channel masks, DXT1/3/5, bad files refused.
#include "platform/decoded_image.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40;

void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Puts the first character in the lowest byte, so that put32 writes the code in reading order.
// Going through uint8_t keeps a negative char from spreading its sign into the higher bytes.
uint32_t fourCc(const char* code) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 |
           uint32_t(uint8_t(code[2])) << 16 | uint32_t(uint8_t(code[3])) << 24;
}

// The compressed cases set just flags and fourCc and leave the bit count and masks at their
// defaults. Masks go red, green, blue, alpha, and the member order is the order of the braces in
// the cases.
struct DdsFormat {
    uint32_t flags = DDPF_RGB;
    uint32_t fourCc = 0;
    uint32_t bits = 32;
    uint32_t masks[4] = {0xFF0000, 0xFF00, 0xFF, 0};
};

// The data starts at byte 128, after a 4-byte signature and a 124-byte header. The order of the
// writes fixes the offsets SIZE_AT to BITS_AT, so a field added or moved here shifts them. Nothing
// compares data with the sizes, which lets tests build files that are too short or carry extra
// bytes.
Bytes makeDds(uint32_t width, uint32_t height, const DdsFormat& format, const Bytes& data) {
    Bytes file{'D', 'D', 'S', ' '};
    put32(file, 124);
    put32(file, 0x1 | 0x2 | 0x4 | 0x1000); // caps, height, width, pixel format
    put32(file, height);
    put32(file, width);
    put32(file, 0);
    put32(file, 0);
    put32(file, 1);
    for (int i = 0; i < 11; ++i)
        put32(file, 0);
    put32(file, 32);
    put32(file, format.flags);
    put32(file, format.fourCc);
    put32(file, format.bits);
    for (uint32_t m : format.masks)
        put32(file, m);
    put32(file, 0x1000); // texture
    for (int i = 0; i < 4; ++i)
        put32(file, 0);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// One row of pixels, as file bytes and as the 0xAARRGGBB values expected. The name becomes part of
// the test name, so it may hold only letters, digits and underscores.
struct UncompressedCase {
    std::string name;
    DdsFormat format;
    uint32_t width;
    Bytes data;
    std::vector<uint32_t> pixels;
};

// Channels narrower than 8 bits must spread over the full 0 to 255. In A4R4G4B4 the bytes 08 4F
// form 0x4F08: alpha 4 becomes 0x44, red F becomes 0xFF, green stays 0 and blue 8 becomes 0x88,
// giving 0x44FF0088. In A1R5G5B5 the second pixel, 0x03E0, has its alpha bit clear and still keeps
// its green.
std::vector<UncompressedCase> uncompressedCases() {
    const uint32_t ARGB[4] = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    return {
        {"A8R8G8B8",
         {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, {ARGB[0], ARGB[1], ARGB[2], ARGB[3]}},
         2,
         {0x00, 0x00, 0xFF, 0x80, 0x00, 0xFF, 0x00, 0xFF},
         {0x80FF0000, 0xFF00FF00}},
        {"X8R8G8B8IgnoresAlphaMaskWithoutAlphaFlag",
         {DDPF_RGB, 0, 32, {ARGB[0], ARGB[1], ARGB[2], ARGB[3]}},
         1,
         {0xFF, 0x00, 0x00, 0x00},
         {0xFF0000FF}},
        {"A8B8G8R8",
         {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}},
         1,
         {0xFF, 0x00, 0x00, 0x40},
         {0x40FF0000}},
        {"R8G8B8",
         {DDPF_RGB, 0, 24, {ARGB[0], ARGB[1], ARGB[2], 0}},
         2,
         {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
         {0xFFFF0000, 0xFF0000FF}},
        {"R5G6B5",
         {DDPF_RGB, 0, 16, {0xF800, 0x07E0, 0x001F, 0}},
         3,
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"A1R5G5B5",
         {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}},
         2,
         {0x00, 0xFC, 0xE0, 0x03},
         {0xFFFF0000, 0x0000FF00}},
        {"A4R4G4B4",
         {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}},
         1,
         {0x08, 0x4F},
         {0x44FF0088}},
    };
}

class DdsUncompressed : public testing::TestWithParam<UncompressedCase> {};

TEST_P(DdsUncompressed, DecodesToKnownPixels) {
    const UncompressedCase& c = GetParam();
    Bytes file = makeDds(c.width, 1, c.format, c.data);
    DecodedImage image;
    ASSERT_TRUE(decodeDds(file.data(), file.size(), image));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, 1u);
    EXPECT_EQ(image.pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(Formats, DdsUncompressed, testing::ValuesIn(uncompressedCases()),
                         [](const auto& info) { return info.param.name; });

// A 10 by 6 picture (blocks cut at the right and bottom edges): the left half red and opaque,
// the right half blue and half transparent.
struct Picture {
    // 10 by 6 pixels take 3 by 2 blocks of 4 by 4, the last column and row partly used. The colour
    // changes at x = 4, a block edge, so each block holds one flat colour and compression loses
    // little.
    static constexpr uint32_t width = 10, height = 6;
    static uint32_t at(uint32_t x, uint32_t) { return x < 4 ? 0xFFFF0000 : 0x880000FF; }
};

// The picture's blocks; premultiplied, each colour channel scaled by the pixel's alpha first.
Bytes compressed(int flags, bool premultiplied = false) {
    std::vector<uint8_t> rgba;
    for (uint32_t y = 0; y < Picture::height; ++y)
        for (uint32_t x = 0; x < Picture::width; ++x) {
            uint32_t c = Picture::at(x, y);
            uint32_t alpha = c >> 24;
            // Adding 127 before the division rounds to nearest: blue 255 under alpha 0x88 (136)
            // becomes (255 * 136 + 127) / 255 = 136.
            auto channel = [&](int shift) {
                uint32_t value = c >> shift & 0xFF;
                return uint8_t(premultiplied ? (value * alpha + 127) / 255 : value);
            };
            rgba.insert(rgba.end(), {channel(16), channel(8), channel(0), uint8_t(alpha)});
        }
    // Six blocks take 48 bytes at 8 bytes each for DXT1, and 96 at 16 bytes each for the other
    // formats.
    Bytes blocks(size_t(squish::GetStorageRequirements(Picture::width, Picture::height, flags)));
    squish::CompressImage(rgba.data(), Picture::width, Picture::height, blocks.data(), flags);
    return blocks;
}

// Compares the four channels one by one as ints, so a difference can go below zero and a borrow in
// one channel cannot reach the next.
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// DXT2 and DXT4 use the block layouts of DXT3 and DXT5 with premultiplied colours, so they are
// packed with the same squish flags. The expected picture stays the same, which means the decoder
// has to divide the alpha back out.
struct CompressedCase {
    const char* code;
    int flags;
    bool keepsAlpha;
    bool premultiplied;
};

class DdsCompressed : public testing::TestWithParam<CompressedCase> {};

TEST_P(DdsCompressed, DecodesTheTopLevel) {
    const CompressedCase& c = GetParam();
    Bytes blocks = compressed(c.flags, c.premultiplied);
    // A second, smaller level follows; it must not be taken for the picture.
    blocks.insert(blocks.end(), 16, 0xAB);
    Bytes file = makeDds(Picture::width, Picture::height, {DDPF_FOURCC, fourCc(c.code)}, blocks);
    DecodedImage image;
    ASSERT_TRUE(decodeDds(file.data(), file.size(), image));
    ASSERT_EQ(image.width, Picture::width);
    ASSERT_EQ(image.height, Picture::height);
    for (uint32_t y = 0; y < Picture::height; ++y)
        for (uint32_t x = 0; x < Picture::width; ++x) {
            uint32_t expected = Picture::at(x, y);
            if (!c.keepsAlpha)
                expected |= 0xFF000000;
            EXPECT_TRUE(near(image.pixels[y * Picture::width + x], expected, 8))
                << x << "," << y << ": " << std::hex << image.pixels[y * Picture::width + x];
        }
}

INSTANTIATE_TEST_SUITE_P(Codes, DdsCompressed,
                         testing::Values(CompressedCase{"DXT1", squish::kDxt1, false, false},
                                         CompressedCase{"DXT2", squish::kDxt3, true, true},
                                         CompressedCase{"DXT3", squish::kDxt3, true, false},
                                         CompressedCase{"DXT4", squish::kDxt5, true, true},
                                         CompressedCase{"DXT5", squish::kDxt5, true, false}),
                         [](const auto& info) { return std::string(info.param.code); });

// Colour 0 (0xF800) is larger than colour 1 (0x001F), which selects the mode with two blended
// colours. Indices are read from the low bits up, so 11100100 gives 0, 1, 2, 3. Pixel 4 begins the
// second row, whose index byte is 0, hence red.
TEST(DdsReader, DecodesAKnownDxt1Block) {
    // Colour 0 red, colour 1 blue; the first row picks 0, 1, 2 (2/3 red) and 3 (1/3 red).
    Bytes block{0x00, 0xF8, 0x1F, 0x00, 0b11100100, 0, 0, 0};
    Bytes file = makeDds(4, 4, {DDPF_FOURCC, fourCc("DXT1")}, block);
    DecodedImage image;
    ASSERT_TRUE(decodeDds(file.data(), file.size(), image));
    EXPECT_EQ(image.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.pixels[1], 0xFF0000FFu);
    EXPECT_TRUE(near(image.pixels[2], 0xFFAA0055, 2)) << std::hex << image.pixels[2];
    EXPECT_TRUE(near(image.pixels[3], 0xFF5500AA, 2)) << std::hex << image.pixels[3];
    EXPECT_EQ(image.pixels[4], 0xFFFF0000u);
}

struct BadCase {
    std::string name;
    Bytes file;
};

// 2 by 2 pixels of 4 bytes need exactly the 16 bytes given, so losing one makes the file too
// short.
Bytes validArgb() {
    return makeDds(2, 2, {DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
                   Bytes(16, 0x7F));
}
// 8 by 4 pixels are two blocks of 8 bytes, again with none to spare.
Bytes validDxt1() {
    return makeDds(8, 4, {DDPF_FOURCC, fourCc("DXT1")}, Bytes(16, 0x55));
}
Bytes with32(Bytes file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = uint8_t(value >> (8 * i));
    return file;
}
Bytes cut(Bytes file, size_t less) {
    file.resize(file.size() - less);
    return file;
}

// Byte offsets from the start of the file, signature included, as makeDds lays the fields out.
constexpr size_t SIZE_AT = 4, HEIGHT_AT = 12, WIDTH_AT = 16, FORMAT_SIZE_AT = 76,
                 FORMAT_FLAGS_AT = 80, FOURCC_AT = 84, BITS_AT = 88;

// HeaderCut stops one byte before the 128 that come ahead of the data. HugeButConsistentSides
// keeps both sides at MAX_IMAGE_SIDE, within the limit, so only the 16 bytes of data show that the
// picture cannot be there.
std::vector<BadCase> badCases() {
    Bytes argb = validArgb();
    Bytes dxt = validDxt1();
    return {
        {"Empty", {}},
        {"HeaderCut", Bytes(argb.begin(), argb.begin() + 127)},
        {"WrongMagic", with32(argb, 0, fourCc("DDS_"))},
        {"WrongHeaderSize", with32(argb, SIZE_AT, 123)},
        {"WrongPixelFormatSize", with32(argb, FORMAT_SIZE_AT, 0)},
        {"ZeroWidth", with32(argb, WIDTH_AT, 0)},
        {"ZeroHeight", with32(argb, HEIGHT_AT, 0)},
        {"WidthOverLimit", with32(argb, WIDTH_AT, MAX_IMAGE_SIDE + 1)},
        {"LargestHeight", with32(argb, HEIGHT_AT, 0xFFFFFFFF)},
        {"HugeButConsistentSides",
         with32(with32(dxt, WIDTH_AT, MAX_IMAGE_SIDE), HEIGHT_AT, MAX_IMAGE_SIDE)},
        {"NeitherRgbNorFourCc", with32(argb, FORMAT_FLAGS_AT, 0x20000)},
        {"EightBits", with32(argb, BITS_AT, 8)},
        {"ZeroBits", with32(argb, BITS_AT, 0)},
        {"UnknownFourCc", with32(dxt, FOURCC_AT, fourCc("DXT2"))},
        {"ExtendedHeader", with32(dxt, FOURCC_AT, fourCc("DX10"))},
        {"UncompressedDataCut", cut(argb, 1)},
        {"BlocksCut", cut(dxt, 1)},
    };
}

class DdsBad : public testing::TestWithParam<BadCase> {};

// The output starts with recognisable values, so a decoder that stored the size or pixels before
// finding the fault would be noticed.
TEST_P(DdsBad, IsRefusedAndLeavesTheOutputAlone) {
    const Bytes& file = GetParam().file;
    DecodedImage image;
    image.width = 7;
    image.pixels = {1, 2, 3};
    EXPECT_FALSE(decodeDds(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 7u);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Files, DdsBad, testing::ValuesIn(badCases()),
                         [](const auto& info) { return info.param.name; });

// Both files have exactly the length they need, so a shorter one lacks part of the header up to
// 127 bytes and part of the data from 128 on.
TEST(DdsReader, RefusesEveryTruncation) {
    for (const Bytes& file : {validArgb(), validDxt1()})
        for (size_t length = 0; length < file.size(); ++length) {
            DecodedImage image;
            EXPECT_FALSE(decodeDds(file.data(), length, image)) << "length " << length;
        }
}

// The fixed seed makes a failing round repeatable. Odd rounds write to the first 128 bytes, even
// ones anywhere in the file; round 4 writes 1 + 4 % 3 = 2 bytes. Damage may leave a file that
// still decodes, so success is allowed, but then the sides must keep to the limit and match the
// pixel count.
TEST(DdsReader, DamagedFilesGiveWholePicturesOrNone) {
    std::mt19937 random(1250);
    for (const Bytes& original : {validArgb(), validDxt1()})
        for (int round = 0; round < 2000; ++round) {
            Bytes file = original;
            // Damage the header (where the sizes and formats are) more often than the data.
            for (int flips = 1 + round % 3; flips > 0; --flips)
                file[random() % (round % 2 ? 128 : file.size())] = uint8_t(random());
            DecodedImage image;
            if (decodeDds(file.data(), file.size(), image)) {
                ASSERT_LE(image.width, MAX_IMAGE_SIDE);
                ASSERT_LE(image.height, MAX_IMAGE_SIDE);
                ASSERT_EQ(image.pixels.size(), size_t(image.width) * image.height);
            }
        }
}

} // namespace
