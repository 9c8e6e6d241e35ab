// BMP decoding: every depth and compression to known pixels, and bad files refused.
#include "platform/decoded_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

// Test pictures name only the header fields they set.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using Bytes = std::vector<uint8_t>;

// Decoded pixels are compared as 0xAARRGGBB, so these five are opaque: the top byte is 0xFF.
constexpr uint32_t K = 0xFF000000, W = 0xFFFFFFFF, R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;

// Low byte first, as BMP stores its numbers. put32 builds on this by writing the low half before
// the high one, so 0x00000028 becomes 28 00 00 00.
void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
// Overwrites four bytes in place, low byte first, and checks no bounds: at + 4 must not pass the
// end of b.
void set32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// The fields of one picture as makeBmp writes them. The defaults describe an uncompressed 24-bit
// file with a 40-byte header, so a case names only what differs. Nothing checks the fields against
// each other; sizes, masks and pixel bytes must be made to agree by hand.
struct BmpFile {
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bits = 24;
    uint32_t compression = 0;
    // With a header over 40 bytes the first four go inside it, absent ones as 0. With exactly 40
    // bytes each one given follows the header, and a 12-byte header takes none.
    std::vector<uint32_t> masks;   // in the header (V4, V5) or behind it
    std::vector<uint32_t> palette; // 0x00RRGGBB
    uint32_t colorsUsed = 0;
    // Copied into the file untouched, so uncompressed rows must already be padded to four bytes
    // and stand bottom row first, unless height is negative.
    Bytes pixels;
};

// Lays out the file header, info header, masks, palette and pixels in that order. The info part is
// built first because the file header, which comes before it, needs its length.
Bytes makeBmp(const BmpFile& f) {
    Bytes header;
    // The short header has 16-bit sides and no compression, palette count or mask fields: 4 + 2 +
    // 2 + 2 + 2 bytes.
    if (f.headerSize == 12) {
        put32(header, 12);
        put16(header, uint16_t(f.width));
        put16(header, uint16_t(f.height));
        put16(header, 1);
        put16(header, f.bits);
    } else {
        put32(header, f.headerSize);
        put32(header, uint32_t(f.width));
        put32(header, uint32_t(f.height));
        put16(header, 1);
        put16(header, f.bits);
        put32(header, f.compression);
        put32(header, uint32_t(f.pixels.size()));
        put32(header, 2835);
        put32(header, 2835);
        put32(header, f.colorsUsed);
        put32(header, 0);
        if (f.headerSize > 40) {
            for (size_t i = 0; i < 4; ++i)
                put32(header, i < f.masks.size() ? f.masks[i] : 0);
        }
        // Exactly 40 bytes are written before the masks and 56 after them, so this fills the rest
        // of a longer header with zeros, 52 bytes of them for a size of 108. For a size of 40 it
        // changes nothing, and the masks come after it because they do not count towards that
        // header's size.
        header.resize(f.headerSize, 0);
        if (f.headerSize == 40)
            for (uint32_t m : f.masks)
                put32(header, m);
    }
    // Entries are stored blue, green, red. A fourth, unused byte follows except after the 12-byte
    // header, whose entries are three bytes long.
    for (uint32_t c : f.palette) {
        header.push_back(uint8_t(c));
        header.push_back(uint8_t(c >> 8));
        header.push_back(uint8_t(c >> 16));
        if (f.headerSize != 12)
            header.push_back(0);
    }
    Bytes file{'B', 'M'};
    // header already holds masks and palette here, so the offset points just behind them: with
    // four colours and a 40-byte header it is 14 + 40 + 16 = 70.
    uint32_t offset = 14 + uint32_t(header.size());
    put32(file, offset + uint32_t(f.pixels.size()));
    put32(file, 0);
    put32(file, offset);
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), f.pixels.begin(), f.pixels.end());
    return file;
}

// The expected size stands apart from the file's own because a top-down file stores a negative
// height: -2 there must decode to 2.
struct GoodCase {
    std::string name;
    BmpFile file;
    uint32_t width, height;
    std::vector<uint32_t> pixels; // top-down
};

// Index 0 is red, 1 green, 2 blue and 3 white, which is how the pixel bytes of the palette cases
// read.
const std::vector<uint32_t> FOUR_COLOURS = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// Positions matter: valid24, validRle8 and badCases pick entries 6, 12 and 5 by index, so add new
// cases at the end. In Rle8 the stream starts with the bottom row: 2,1 gives two greens, and 0,3
// copies 2,3,2 as blue, white, blue plus a pad byte. After 0,0 ends the row, 0,2,3,0 skips three
// pixels, which stay at index 0 and so come out red, then 2,1 adds two greens and 0,1 ends the
// picture.
std::vector<GoodCase> goodCases() {
    return {
        {"OneBit",
         {.width = 3,
          .height = 2,
          .bits = 1,
          .palette = {0x000000, 0xFFFFFF},
          .pixels = {0xA0, 0, 0, 0, 0x40, 0, 0, 0}},
         3,
         2,
         {K, W, K, W, K, W}},
        {"FourBits",
         {.width = 3,
          .height = 2,
          .bits = 4,
          .palette = FOUR_COLOURS,
          .pixels = {0x32, 0x10, 0, 0, 0x01, 0x20, 0, 0}},
         3,
         2,
         {R, G, B, W, B, G}},
        {"EightBitsWithColoursUsed",
         {.width = 3,
          .height = 2,
          .bits = 8,
          .palette = FOUR_COLOURS,
          .colorsUsed = 4,
          .pixels = {3, 0, 1, 0, 0, 1, 2, 0}},
         3,
         2,
         {R, G, B, W, R, G}},
        {"CoreHeaderEightBits",
         {.headerSize = 12,
          .width = 2,
          .height = 1,
          .bits = 8,
          .palette = FOUR_COLOURS,
          .pixels = {2, 3, 0, 0}},
         2,
         1,
         {B, W}},
        {"Rgb555",
         {.width = 3,
          .height = 1,
          .bits = 16,
          .pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0}},
         3,
         1,
         {R, G, B}},
        {"Bitfields565",
         {.width = 3,
          .height = 1,
          .bits = 16,
          .compression = 3,
          .masks = {0xF800, 0x07E0, 0x001F},
          .pixels = {0x00, 0xF8, 0xE0, 0x07, 0xFF, 0xFF, 0, 0}},
         3,
         1,
         {R, G, W}},
        {"TwentyFourBits",
         {.width = 3,
          .height = 1,
          .bits = 24,
          .pixels = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}},
         3,
         1,
         {R, G, B}},
        {"ThirtyTwoBitsIgnoresFourthByte",
         {.width = 2, .height = 1, .bits = 32, .pixels = {0, 0, 255, 0, 255, 255, 255, 0x12}},
         2,
         1,
         {R, W}},
        {"V5BitfieldsWithAlpha",
         {.headerSize = 124,
          .width = 2,
          .height = 1,
          .bits = 32,
          .compression = 3,
          .masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
          .pixels = {255, 0, 0, 0x80, 0, 0, 255, 0xFF}},
         2,
         1,
         {0x80FF0000, B}},
        {"V4BitfieldsWithoutAlphaMaskIsOpaque",
         {.headerSize = 108,
          .width = 1,
          .height = 1,
          .bits = 32,
          .compression = 3,
          .masks = {0xFF0000, 0xFF00, 0xFF, 0},
          .pixels = {0, 255, 0, 0}},
         1,
         1,
         {G}},
        {"InfoHeaderAlphaBitfields",
         {.width = 1,
          .height = 1,
          .bits = 16,
          .compression = 6,
          .masks = {0x0F00, 0x00F0, 0x000F, 0xF000},
          .pixels = {0x0F, 0x40, 0, 0}},
         1,
         1,
         {0x440000FF}},
        {"TopDown",
         {.width = 1, .height = -2, .bits = 24, .pixels = {0, 0, 255, 0, 0, 255, 0, 0}},
         1,
         2,
         {R, G}},
        {"Rle8",
         {.width = 5,
          .height = 2,
          .bits = 8,
          .compression = 1,
          .palette = FOUR_COLOURS,
          .pixels = {2, 1, 0, 3, 2, 3, 2, 0, 0, 0, 0, 2, 3, 0, 2, 1, 0, 1}},
         5,
         2,
         {R, R, R, G, G, G, G, B, W, B}},
        {"Rle4",
         {.width = 5,
          .height = 2,
          .bits = 4,
          .compression = 2,
          .palette = FOUR_COLOURS,
          .pixels = {5, 0x12, 0, 0, 0, 3, 0x31, 0x20, 2, 0x00, 0, 1}},
         5,
         2,
         {W, G, B, R, R, G, B, G, B, G}},
        {"RleEndingAfterLastRowWithoutEndMarker",
         {.width = 2,
          .height = 1,
          .bits = 8,
          .compression = 1,
          .palette = FOUR_COLOURS,
          .pixels = {2, 3, 0, 0}},
         2,
         1,
         {W, W}},
    };
}

class BmpGood : public testing::TestWithParam<GoodCase> {};

TEST_P(BmpGood, DecodesToKnownPixels) {
    const GoodCase& c = GetParam();
    Bytes file = makeBmp(c.file);
    DecodedImage image;
    ASSERT_TRUE(decodeBmp(file.data(), file.size(), image));
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    EXPECT_EQ(image.pixels, c.pixels);
}

// Every prefix that cuts into the headers or the pixel rows is refused.
TEST_P(BmpGood, RefusesEveryTruncation) {
    const BmpFile& f = GetParam().file;
    Bytes file = makeBmp(f);
    // The padding of the last row may be missing.
    bool rle = f.compression == 1 || f.compression == 2;
    uint32_t rowBits = uint32_t(f.width) * f.bits;
    // Padded row length less the bytes that carry pixels. Three 24-bit pixels take 9 of 12 bytes,
    // so 3 may be missing: of that 66-byte file the lengths 0 to 62 must fail. Run-length streams
    // have no row padding, so there even losing the last byte must fail.
    size_t padding = rle ? 0 : (rowBits + 31) / 32 * 4 - (rowBits + 7) / 8;
    for (size_t length = 0; length < file.size() - padding; ++length) {
        // A copy of just this length lets a memory checker notice a read past the cut, which the
        // full buffer would hide.
        Bytes cut(file.begin(), file.begin() + length);
        DecodedImage image;
        EXPECT_FALSE(decodeBmp(cut.data(), cut.size(), image)) << "length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpGood, testing::ValuesIn(goodCases()),
                         [](const auto& info) { return info.param.name; });

// Gives each pixel its own colour, red telling the column and green the row, so a flipped or
// shifted picture cannot match. The channels stay within a byte only up to x 127 and y 63; the
// picture below reaches 99 and 59.
uint32_t sampleColour(uint32_t x, uint32_t y) {
    return (x * 2) << 16 | (y * 4) << 8 | (x + y);
}

TEST(BmpReader, DecodesALargerBottomUpPicture) {
    BmpFile f{.width = 100, .height = 60, .bits = 24};
    uint32_t stride = (100 * 3 + 3) / 4 * 4;
    f.pixels.assign(size_t(stride) * 60, 0);
    for (uint32_t y = 0; y < 60; ++y)
        for (uint32_t x = 0; x < 100; ++x) {
            uint32_t c = sampleColour(x, y);
            // The file's first row is the picture's last: y = 0 lands in stored row 59. The three
            // bytes go in as blue, green, red.
            uint8_t* p = &f.pixels[(59 - y) * stride + x * 3];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    Bytes file = makeBmp(f);
    DecodedImage image;
    ASSERT_TRUE(decodeBmp(file.data(), file.size(), image));
    // The sides must be right before the loop below may index pixels by them.
    ASSERT_EQ(image.width, 100u);
    ASSERT_EQ(image.height, 60u);
    for (uint32_t y = 0; y < 60; ++y)
        for (uint32_t x = 0; x < 100; ++x)
            ASSERT_EQ(image.pixels[y * 100 + x], 0xFF000000 | sampleColour(x, y)) << x << "," << y;
}

struct BadCase {
    std::string name;
    Bytes file;
};

Bytes valid24() {
    return makeBmp(goodCases()[6].file);
}
// A 5 by 2 picture with four colours whose stream is replaced. makeBmp works out the sizes and
// offset again, so the stream is the only thing that can be wrong.
Bytes validRle8(Bytes stream) {
    BmpFile f = goodCases()[12].file;
    f.pixels = std::move(stream);
    return makeBmp(f);
}
// Takes the file by value and returns the changed copy, so good stays intact between cases and
// calls can be nested to change two fields.
Bytes with32(Bytes file, size_t at, uint32_t value) {
    set32(file, at, value);
    return file;
}
Bytes with16(Bytes file, size_t at, uint16_t value) {
    file[at] = uint8_t(value);
    file[at + 1] = uint8_t(value >> 8);
    return file;
}

// Offsets of the file and info headers.
constexpr size_t PIXELS_AT = 10, HEADER_SIZE_AT = 14, WIDTH_AT = 18, HEIGHT_AT = 22, BITS_AT = 28,
                 COMPRESSION_AT = 30;

// Most cases spoil one thing in a file that otherwise decodes, so a refusal points at that check.
// The stream cases lean on the 5 by 2 size: a run of 6 overruns the row, a move of 3 up leaves the
// picture, and a third line end has no row left to close.
std::vector<BadCase> badCases() {
    Bytes good = valid24();
    Bytes bitfieldsCut = makeBmp(goodCases()[5].file);
    // Keeps the headers and two of the three masks, ending at byte 62.
    bitfieldsCut.resize(14 + 40 + 8);
    return {
        {"Empty", {}},
        {"WrongMagic", with16(good, 0, 0x4D42 ^ 0x0101)},
        {"ZeroWidth", with32(good, WIDTH_AT, 0)},
        {"NegativeWidth", with32(good, WIDTH_AT, uint32_t(-3))},
        {"ZeroHeight", with32(good, HEIGHT_AT, 0)},
        {"WidthOverLimit", with32(good, WIDTH_AT, MAX_IMAGE_SIDE + 1)},
        {"TopDownHeightOverLimit", with32(good, HEIGHT_AT, uint32_t(-int32_t(MAX_IMAGE_SIDE) - 1))},
        {"MostNegativeHeight", with32(good, HEIGHT_AT, 0x80000000u)},
        {"HugeButConsistentSides",
         with32(with32(good, WIDTH_AT, MAX_IMAGE_SIDE), HEIGHT_AT, MAX_IMAGE_SIDE)},
        {"HeaderSizeTooSmall", with32(good, HEADER_SIZE_AT, 39)},
        {"HeaderSizePastEnd", with32(good, HEADER_SIZE_AT, 0xFFFFFFF0u)},
        {"PixelsPastEnd", with32(good, PIXELS_AT, uint32_t(good.size() + 1))},
        {"PixelsAtLargestOffset", with32(good, PIXELS_AT, 0xFFFFFFFFu)},
        {"PixelsInsideHeader", with32(good, PIXELS_AT, 20)},
        {"UnknownDepth", with16(good, BITS_AT, 7)},
        {"ZeroDepth", with16(good, BITS_AT, 0)},
        {"EmbeddedJpeg", with32(good, COMPRESSION_AT, 4)},
        {"RleWithWrongDepth", with32(good, COMPRESSION_AT, 1)},
        {"BitfieldMasksCut", bitfieldsCut},
        {"RleTopDown", with32(validRle8({2, 1, 0, 1}), HEIGHT_AT, uint32_t(-2))},
        {"RleRunPastRowEnd", validRle8({6, 1, 0, 1})},
        {"RleRunsPastLastRow", validRle8({5, 1, 0, 0, 5, 1, 0, 0, 1, 1, 0, 1})},
        {"RleLineEndsPastLastRow", validRle8({0, 0, 0, 0, 0, 0, 0, 1})},
        {"RleDeltaPastRight", validRle8({0, 2, 6, 0, 0, 1})},
        {"RleDeltaPastTop", validRle8({0, 2, 0, 3, 0, 1})},
        {"RleDeltaCut", validRle8({0, 2, 1})},
        {"RleLiteralPastRowEnd", validRle8({3, 1, 0, 3, 1, 1, 1, 0, 0, 1})},
        {"RleLiteralCut", validRle8({0, 5, 1, 1})},
        {"RleWithoutEndMarker", validRle8({2, 1})},
    };
}

class BmpBad : public testing::TestWithParam<BadCase> {};

TEST_P(BmpBad, IsRefusedAndLeavesTheOutputAlone) {
    const Bytes& file = GetParam().file;
    DecodedImage image;
    // Recognisable values put in beforehand show whether a refused file wrote to the output before
    // failing.
    image.width = 7;
    image.pixels = {1, 2, 3};
    EXPECT_FALSE(decodeBmp(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 7u);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Files, BmpBad, testing::ValuesIn(badCases()),
                         [](const auto& info) { return info.param.name; });

TEST(BmpReader, RefusesNoData) {
    DecodedImage image;
    EXPECT_FALSE(decodeBmp(nullptr, 0, image));
}

// Damaged copies of every good file either fail or give a whole picture within the limits
// (run under the sanitizers, this also shows no read strays outside the data).
TEST(BmpReader, DamagedFilesGiveWholePicturesOrNone) {
    // A fixed seed, used without a distribution, yields the same damage on every run and platform,
    // so a failure can be repeated.
    std::mt19937 random(1250);
    for (const GoodCase& c : goodCases()) {
        Bytes original = makeBmp(c.file);
        for (int round = 0; round < 400; ++round) {
            // Each round starts from the whole file, so damage does not pile up beyond the one to
            // four bytes written below. A write may hit the same byte twice or leave its value as
            // it was, which is why decoding may still succeed.
            Bytes file = original;
            for (int flips = 1 + round % 4; flips > 0; --flips)
                file[random() % file.size()] = uint8_t(random());
            DecodedImage image;
            if (decodeBmp(file.data(), file.size(), image)) {
                ASSERT_GT(image.width, 0u);
                ASSERT_LE(image.width, MAX_IMAGE_SIDE);
                ASSERT_LE(image.height, MAX_IMAGE_SIDE);
                // The cast comes before the multiplication so that the product is not cut to 32
                // bits.
                ASSERT_EQ(image.pixels.size(), size_t(image.width) * image.height);
            }
        }
    }
}

} // namespace
