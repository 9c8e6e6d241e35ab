// Textures as ImageMagick writes them, made by `convert` from one picture at test time: every
// layout decodes to that picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/decoded_image.h"
#include "tests/support/test_files.h"

namespace {

// Each quadrant is 8 by 8, a whole number of the 4 by 4 blocks that DXT compresses. A block
// therefore holds a single colour, and the decoded pixels can be compared exactly.
constexpr uint32_t SIDE = 16;

// Quadrants: red, green / blue, white at half opacity.
uint32_t pictureAt(uint32_t x, uint32_t y) {
    const uint32_t quadrants[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
    // The comparisons count as 0 or 1: x = 12, y = 3 gives 0 * 2 + 1, the green quadrant.
    return quadrants[(y >= SIDE / 2) * 2 + (x >= SIDE / 2)];
}

void writePicture(const std::string& path) {
    // Binary mode keeps pixel bytes that equal a newline from being translated.
    std::ofstream out(path, std::ios::binary);
    out << "P7\nWIDTH " << SIDE << "\nHEIGHT " << SIDE
        << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x) {
            uint32_t c = pictureAt(x, y);
            // The file wants red, green, blue, alpha, while the value holds alpha in its top byte,
            // so that byte goes last.
            out << char(c >> 16) << char(c >> 8) << char(c) << char(c >> 24);
        }
}

// One run of convert and how to check it: dds picks the decoder, and keepsAlpha is false where the
// options turn alpha off, which limits the comparison to colour. The label becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct MagickFile {
    const char* label;
    const char* options;
    const char* writer; // ImageMagick's name of the format to write, or empty
    const char* name;
    bool dds;
    bool keepsAlpha;
};

// GoogleTest finds this overload by the argument's type and prints the label instead of the raw
// bytes.
void PrintTo(const MagickFile& file, std::ostream* out) {
    *out << file.label;
}

class ImageMagickTextures : public testing::TestWithParam<MagickFile> {
  protected:
    // The test uses bare file names, so the directory has to be in place before the first write;
    // as a member it is built before the test body runs.
    TemporaryWorkingDirectory directory;
};

TEST_P(ImageMagickTextures, DecodeToThePictureTheyWereMadeFrom) {
    const MagickFile& file = GetParam();
    writePicture("picture.pam");
    // The first case runs "convert picture.pam -alpha off -type truecolor BMP3:T24.bmp". With an
    // empty writer the file extension picks the format.
    const std::string command =
        std::string("convert picture.pam ") + file.options + " " + file.writer + file.name;
    // A missing convert program fails the test here rather than skipping it.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(file.name, bytes, 1 << 20));
    DecodedImage image;
    ASSERT_TRUE(file.dds ? decodeDds(bytes.data(), bytes.size(), image)
                         : decodeBmp(bytes.data(), bytes.size(), image));
    // The mipmap cases also hold smaller levels; the decoded picture has to be the full-size one.
    ASSERT_EQ(image.width, SIDE);
    ASSERT_EQ(image.height, SIDE);
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x) {
            uint32_t expected = pictureAt(x, y);
            uint32_t got = image.pixels[y * SIDE + x];
            // Without alpha the half-opaque quadrant is expected as plain white, 0xFFFFFF.
            if (!file.keepsAlpha) {
                expected &= 0xFFFFFF;
                got &= 0xFFFFFF;
            }
            EXPECT_EQ(got, expected) << x << "," << y << std::hex << ": " << got;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ImageMagickTextures,
    testing::Values(
        MagickFile{"Bmp24Bit", "-alpha off -type truecolor", "BMP3:", "T24.bmp", false, false},
        MagickFile{"Bmp8BitRunLength", "-alpha off -type palette -compress RLE", "BMP3:", "T8R.bmp",
                   false, false},
        MagickFile{"Bmp32BitMasks", "-define bmp:format=bmp4", "BMP:", "T32.bmp", false, true},
        MagickFile{"Dxt1Mipmaps", "-alpha off -define dds:compression=dxt1 -define dds:mipmaps=4",
                   "", "T1.dds", true, false},
        MagickFile{"Dxt5Mipmaps", "-define dds:compression=dxt5 -define dds:mipmaps=4", "",
                   "T5.dds", true, true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
