// The generated game files: formats the loaders accept, pictures whose regions suit the
// meshes, sounds that do not clip, and the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A file that cannot be opened reads as empty, so the tests check the size or the content before
// they rely on it.
Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads little-endian, low byte first. at() throws when the file is too short, so the test fails
// instead of reading past the end.
uint32_t u16(const Bytes& b, size_t at) {
    return b.at(at) | b.at(at + 1) << 8;
}
// The halves are already unsigned 32-bit values, so shifting the upper one into the top bits
// cannot overflow a signed int.
uint32_t u32(const Bytes& b, size_t at) {
    return u16(b, at) | u16(b, at + 2) << 16;
}
// Unlike u16 and u32 this does not check the range: the caller must first make sure that the file
// holds at least four bytes from here on.
std::string tag(const Bytes& b, size_t at) {
    return {b.begin() + at, b.begin() + at + 4};
}

const fs::path RUN_DIR = DUEL_RUN_DIR;

// A 24-bit bitmap read back with rows top-down, as the picture shows.
struct Bitmap {
    int width, height;
    Bytes file;

    // A file shorter than the 54 bytes of headers leaves width and height at 0.
    explicit Bitmap(const fs::path& path) : width(0), height(0), file(readFile(path)) {
        if (file.size() >= 54) {
            width = static_cast<int>(u32(file, 18)), height = static_cast<int>(u32(file, 22));
        }
    }
    // Blue, green, red of the pixel, packed.
    uint32_t at(int x, int y) const {
        // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16,
        // while 256 needs 768 and takes just that.
        size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
        // The file stores the bottom row first, so the picture's row 0 is the last one in the
        // file.
        size_t p = 54 + row * (height - 1 - y) + 3 * x;
        return file.at(p) | file.at(p + 1) << 8 | file.at(p + 2) << 16;
    }
    int red(int x, int y) const { return at(x, y) >> 16 & 255; }
    int green(int x, int y) const { return at(x, y) >> 8 & 255; }
    // Averages all three channels on the scale 0 to 255. A bitmap without pixels gives 0/0, a NaN,
    // for which the comparisons in the tests are false, so a missing file fails them.
    double meanBrightness() const {
        double sum = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint32_t c = at(x, y);
                sum += (c & 255) + (c >> 8 & 255) + (c >> 16 & 255);
            }
        }
        return sum / (3.0 * width * height);
    }
};

struct BitmapCase {
    const char* name;
    int width, height;
};

// The Generator test takes its list of files from this table and the two below, so an entry added
// here is compared there too.
const BitmapCase BITMAPS[] = {
    {"T04.bmp", 256, 256},    {"T12.bmp", 256, 256},  {"DeadT1.bmp", 256, 256},
    {"DeadT2.bmp", 256, 256}, {"Box0.bmp", 256, 256}, {"floor3.bmp", 256, 256},
    {"Paper1.bmp", 256, 256}, {"Stat.bmp", 128, 128}, {"Stat2.bmp", 128, 128}};

const char* const SURFACES[] = {"Flare2.dds",    "Flare0.dds",    "MWheel1UL.dds", "MWheel1UM.dds",
                                "MWheel1UR.dds", "MWheel1DL.dds", "MWheel1DM.dds", "MWheel1DR.dds"};

struct SoundCase {
    const char* name;
    double shortest, longest; // seconds
};

const SoundCase SOUNDS[] = {{"SOUNDS/ZVUK2.WAV", 0.1, 0.6}, {"SOUNDS/VYBUCH.WAV", 1.2, 1.8},
                            {"SOUNDS/ZVUK3.WAV", 0.4, 1.2}, {"SOUNDS/ROZJEZD.WAV", 0.8, 2.0},
                            {"SOUNDS/BRZDA.WAV", 0.3, 1.2}, {"SOUNDS/ZASAH2.WAV", 0.3, 1.2}};

TEST(AssetFiles, BitmapsAreUncompressed24BitWithPaddedRows) {
    for (const BitmapCase& c : BITMAPS) {
        SCOPED_TRACE(c.name);
        Bytes b = readFile(RUN_DIR / c.name);
        ASSERT_GE(b.size(), 54u);
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        // The header's own size field must agree with the real length. Pixels start at 54, which
        // is the 14-byte file header plus the 40-byte info header.
        EXPECT_EQ(u32(b, 2), b.size());
        EXPECT_EQ(u32(b, 10), 54u);
        EXPECT_EQ(u32(b, 14), 40u);
        EXPECT_EQ(u32(b, 18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(u32(b, 22), static_cast<uint32_t>(c.height)); // positive: bottom-up
        EXPECT_EQ(u16(b, 26), 1u);
        EXPECT_EQ(u16(b, 28), 24u);
        EXPECT_EQ(u32(b, 30), 0u);
        uint32_t row = (c.width * 3 + 3) & ~3u;
        // Nothing may follow the pixels: at 128 by 128 a row takes 384 bytes and the file 54 +
        // 49152 = 49206.
        EXPECT_EQ(b.size(), 54u + row * c.height);
    }
}

TEST(AssetFiles, SurfacesAreUncompressed32BitArgbOf128By128) {
    for (const char* name : SURFACES) {
        SCOPED_TRACE(name);
        Bytes b = readFile(RUN_DIR / name);
        // The 128 bytes before the pixels are the four of the tag and the 124-byte header.
        ASSERT_EQ(b.size(), 128u + 128 * 128 * 4);
        EXPECT_EQ(tag(b, 0), "DDS ");
        EXPECT_EQ(u32(b, 4), 124u);
        const uint32_t caps = 0x1, height = 0x2, width = 0x4, pitch = 0x8, format = 0x1000;
        // Only these five flags must be set; the mask lets the generator set others as well.
        EXPECT_EQ(u32(b, 8) & (caps | height | width | pitch | format),
                  caps | height | width | pitch | format);
        EXPECT_EQ(u32(b, 12), 128u);
        EXPECT_EQ(u32(b, 16), 128u);
        // The pitch is the length of one row in bytes, 128 pixels of 4 bytes. The zero at offset
        // 84 is the FourCC, which means no compression.
        EXPECT_EQ(u32(b, 20), 512u);
        EXPECT_EQ(u32(b, 76), 32u);
        EXPECT_EQ(u32(b, 80), 0x41u); // RGB with alpha
        EXPECT_EQ(u32(b, 84), 0u);
        EXPECT_EQ(u32(b, 88), 32u);
        EXPECT_EQ(u32(b, 92), 0x00FF0000u);
        EXPECT_EQ(u32(b, 96), 0x0000FF00u);
        EXPECT_EQ(u32(b, 100), 0x000000FFu);
        // Alpha is the top byte of the little-endian pixel and so the fourth one in the file,
        // where the overlay test below reads it.
        EXPECT_EQ(u32(b, 104), 0xFF000000u);
        EXPECT_EQ(u32(b, 108), 0x1000u);
    }
}

TEST(AssetFiles, SoundsAre22kHz16BitPcmOfTheirLengthPeakingBelowFullScale) {
    for (const SoundCase& c : SOUNDS) {
        SCOPED_TRACE(c.name);
        Bytes b = readFile(RUN_DIR / c.name);
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(tag(b, 0), "RIFF");
        // The RIFF size does not count the tag and the size field itself, hence the 8 bytes less.
        EXPECT_EQ(u32(b, 4), b.size() - 8);
        EXPECT_EQ(tag(b, 8), "WAVE");
        EXPECT_EQ(tag(b, 12), "fmt ");
        EXPECT_EQ(u32(b, 16), 16u);
        EXPECT_EQ(u16(b, 20), 1u); // PCM
        EXPECT_EQ(u16(b, 22), 1u); // mono
        EXPECT_EQ(u32(b, 24), 22050u);
        // Bytes per second: 22050 mono samples of 2 bytes each.
        EXPECT_EQ(u32(b, 28), 44100u);
        EXPECT_EQ(u16(b, 32), 2u);
        EXPECT_EQ(u16(b, 34), 16u);
        EXPECT_EQ(tag(b, 36), "data");
        ASSERT_EQ(u32(b, 40), b.size() - 44);
        double seconds = (b.size() - 44) / 2 / 22050.0;
        EXPECT_GE(seconds, c.shortest);
        EXPECT_LE(seconds, c.longest);
        int peak = 0;
        for (size_t i = 44; i + 1 < b.size(); i += 2) {
            // The cast brings back the sign, so 0xFFFF becomes -1. The value is then held in an
            // int, where abs(-32768) fits.
            int s = static_cast<int16_t>(u16(b, i));
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LT(peak, 32000);
        EXPECT_GT(peak, 12000); // clearly audible
    }
}

TEST(TankTextures, TreadBandRepeatsEveryLink) {
    // The band's texture coordinates run from 4 to 92 pixels (base plus the scroll offset);
    // linear filtering also reads one pixel beyond each end.
    for (const char* name : {"T04.bmp", "T12.bmp", "DeadT1.bmp", "DeadT2.bmp"}) {
        SCOPED_TRACE(name);
        Bitmap atlas(RUN_DIR / name);
        ASSERT_EQ(atlas.width, 256);
        int varied = 0;
        for (int y = 224; y < 256; ++y) {
            // A link is 8 pixels wide, so each pixel must equal the one 8 further right. With x
            // from 3 to 85 the pairs cover columns 3 to 93, the range from 4 to 92 plus one on
            // each side for the filter.
            for (int x = 3; x + 8 <= 93; ++x) {
                ASSERT_EQ(atlas.at(x, y), atlas.at(x + 8, y)) << "at " << x << ", " << y;
            }
            for (int x = 4; x < 12; ++x) {
                // Counts the pixels of one link that differ from its first column. A flat colour
                // gives 0, and at most 7 columns of 32 rows can differ, 224 in all.
                varied += atlas.at(x, y) != atlas.at(4, y);
            }
        }
        EXPECT_GT(varied, 32) << "the band should show links, not a flat colour";
    }
}

TEST(TankTextures, LiveriesDifferAndWrecksAreCharred) {
    Bitmap first(RUN_DIR / "T04.bmp"), second(RUN_DIR / "T12.bmp");
    Bitmap firstWreck(RUN_DIR / "DeadT1.bmp"), secondWreck(RUN_DIR / "DeadT2.bmp");
    EXPECT_GT(std::abs(first.meanBrightness() - second.meanBrightness()), 30);
    EXPECT_LT(firstWreck.meanBrightness(), first.meanBrightness() * 0.6);
    EXPECT_LT(secondWreck.meanBrightness(), second.meanBrightness() * 0.6);
}

TEST(GaugeTextures, HealthBarTurnsRedTowardsItsMovingEnd) {
    // The bar's top shows the texture from tu 0.75 - 0.75 f to 0.75 (rows 0 to 63): the end
    // that stays visible longest is red, the part that goes first green.
    Bitmap bar(RUN_DIR / "Stat.bmp");
    ASSERT_EQ(bar.width, 128);
    // Column 4 is at tu 0.03, which shows only while f is above about 0.96, so it goes almost at
    // once. Column 92, at tu 0.72, lies just inside the fixed end at 0.75 and stays until the bar
    // is nearly empty.
    EXPECT_GT(bar.green(4, 26), bar.red(4, 26) + 60);
    EXPECT_GT(bar.red(92, 26), bar.green(92, 26) + 60);
}

TEST(OverlayTextures, PanelAndFlaresFadeToTransparency) {
    // Skips the 128 header bytes, then 4 bytes per pixel, to the alpha byte. The pixel at 127, 127
    // gives offset 65663, the last byte of the file.
    auto alpha = [](const Bytes& dds, int x, int y) { return dds.at(128 + (y * 128 + x) * 4 + 3); };
    Bytes upperLeft = readFile(RUN_DIR / "MWheel1UL.dds");
    Bytes lowerRight = readFile(RUN_DIR / "MWheel1DR.dds");
    Bytes smoke = readFile(RUN_DIR / "Flare2.dds");
    ASSERT_EQ(upperLeft.size(), 128u + 128 * 128 * 4);
    ASSERT_EQ(lowerRight.size(), upperLeft.size());
    ASSERT_EQ(smoke.size(), upperLeft.size());
    EXPECT_EQ(alpha(upperLeft, 127, 127), 255); // the wheel in the panel's upper left
    EXPECT_EQ(alpha(upperLeft, 0, 0), 0);       // beyond the wheel's round housing
    EXPECT_EQ(alpha(lowerRight, 127, 127), 0);  // the panel's far corner
    // The four corners and a point by the middle of the top edge must be fully transparent, or the
    // square outline of the picture would show around the smoke.
    for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}, {64, 1}}) {
        EXPECT_EQ(alpha(smoke, x, y), 0);
    }
    EXPECT_GT(alpha(smoke, 64, 64), 160);
}

// mkdtemp writes the final name over the six X characters, so it needs a buffer it may change. An
// empty result means failure, which the caller asserts against.
std::string makeTemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "assetgen-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        return "";
    }
    return pattern;
}

TEST(Generator, WritesTheSameBytesOnEveryRun) {
    std::string first = makeTemporaryDirectory(), second = makeTemporaryDirectory();
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    for (const std::string& dir : {first, second}) {
        // The quotes keep a path with spaces in one piece. Both directories are new and empty, so
        // the program has to make the SOUNDS folder by itself.
        std::string command = std::string("\"") + ASSETGEN_PROGRAM + "\" \"" + dir + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::vector<std::string> names;
    for (const BitmapCase& c : BITMAPS) {
        names.push_back(c.name);
    }
    names.insert(names.end(), std::begin(SURFACES), std::end(SURFACES));
    for (const SoundCase& c : SOUNDS) {
        names.push_back(c.name);
    }
    // 9 bitmaps, 8 surfaces and 6 sounds; a change to the tables has to be matched here.
    ASSERT_EQ(names.size(), 23u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Bytes a = readFile(fs::path(first) / name);
        // Two missing files would both read as empty and compare equal, so the content is checked
        // first.
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, readFile(fs::path(second) / name));
        EXPECT_EQ(a, readFile(RUN_DIR / name)); // what the build wrote
    }
    fs::remove_all(first);
    fs::remove_all(second);
}

} // namespace
