// Bitmaps loaded from BMP files through LoadImageA, described by GetObjectA, deleted by
// DeleteObject; whole-file reads under a size limit.
#include "platform/decoded_image.h"
#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Appends the lowest byte first, as BMP headers store numbers: put(b, 24, 2) adds 0x18, 0x00. At
// most 4 bytes may be asked for, as a shift by 32 is undefined for this type.
void put(Bytes& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// A 2 by 2 24-bit picture: top row red, green; bottom row blue, white.
Bytes smallBmp() {
    Bytes b{'B', 'M'};
    // The file is 70 bytes long: 14 and 40 of headers, then two rows of 8. The pixels therefore
    // start at offset 54.
    put(b, 14 + 40 + 16, 4);
    put(b, 0, 4);
    put(b, 14 + 40, 4);
    for (uint32_t v : {40u, 2u, 2u})
        put(b, v, 4);
    put(b, 1, 2);
    put(b, 24, 2);
    for (int i = 0; i < 6; ++i)
        put(b, 0, 4);
    // Rows are stored bottom first and pixels as blue, green, red. Two pixels take 6 bytes, and
    // two zeros pad the row to a multiple of 4.
    b.insert(b.end(), {255, 0, 0, 255, 255, 255, 0, 0});
    b.insert(b.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    return b;
}

class GdiBitmapFiles : public testing::Test {
  protected:
    const fs::path dir = "gdi_bitmap_test_files";

    void SetUp() override {
        // Clears what an interrupted run may have left, so each test starts with an empty
        // directory.
        fs::remove_all(dir);
        fs::create_directory(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const char* name, const Bytes& data) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }

    // Takes the whole path, unlike write, which puts the directory in front of the name itself.
    static HANDLE load(const char* name, UINT flags = LR_CREATEDIBSECTION | LR_LOADFROMFILE) {
        return LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, flags);
    }
};

TEST_F(GdiBitmapFiles, LoadsDescribesAndDeletesABitmap) {
    write("Pic.bmp", smallBmp());
    HANDLE bitmap = load("gdi_bitmap_test_files\\Pic.bmp");
    ASSERT_NE(bitmap, nullptr);

    BITMAP description{};
    ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description), int(sizeof description));
    EXPECT_EQ(description.bmType, 0);
    EXPECT_EQ(description.bmWidth, 2);
    EXPECT_EQ(description.bmHeight, 2);
    // Two pixels of 4 bytes each: the 24-bit file is widened to 32 bits on loading.
    EXPECT_EQ(description.bmWidthBytes, 8);
    EXPECT_EQ(description.bmPlanes, 1);
    EXPECT_EQ(description.bmBitsPixel, 32);
    ASSERT_NE(description.bmBits, nullptr);
    const auto* pixels = static_cast<const uint32_t*>(description.bmBits);
    // The top row comes first here although the file stores it last, and alpha is filled in as
    // 0xFF.
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1], 0xFF00FF00u);
    EXPECT_EQ(pixels[2], 0xFF0000FFu);
    EXPECT_EQ(pixels[3], 0xFFFFFFFFu);

    // A null buffer asks for the size needed; a buffer one byte too small gets 0.
    EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), int(sizeof(BITMAP)));
    EXPECT_EQ(GetObjectA(bitmap, sizeof description - 1, &description), 0);

    EXPECT_TRUE(DeleteObject(bitmap));
    // The old handle value must be recognised as dead, by the query and by a second deletion
    // alike.
    EXPECT_EQ(GetObjectA(bitmap, sizeof description, &description), 0);
    EXPECT_FALSE(DeleteObject(bitmap));
}

TEST_F(GdiBitmapFiles, LoadsNothingElse) {
    write("Pic.bmp", smallBmp());
    Bytes broken = smallBmp();
    // Cuts off the last stored row, so 62 bytes remain while the header still promises two rows.
    broken.resize(broken.size() - 8);
    write("Broken.bmp", broken);
    // Not from a file: the program's resources hold no bitmaps.
    EXPECT_EQ(load("gdi_bitmap_test_files\\Pic.bmp", LR_CREATEDIBSECTION), nullptr);
    EXPECT_EQ(LoadImageA(nullptr, "gdi_bitmap_test_files\\Pic.bmp", 1, 0, 0, LR_LOADFROMFILE),
              nullptr);
    EXPECT_EQ(load("gdi_bitmap_test_files\\Missing.bmp"), nullptr);
    EXPECT_EQ(load("gdi_bitmap_test_files\\Broken.bmp"), nullptr);
    EXPECT_EQ(load("gdi_bitmap_test_files"), nullptr);
    EXPECT_EQ(load(nullptr), nullptr);
}

TEST(GdiObjects, DeleteObjectRefusesWhatIsNoObject) {
    int notAnObject = 0;
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteObject(&notAnObject));
    BITMAP description{};
    EXPECT_EQ(GetObjectA(&notAnObject, sizeof description, &description), 0);
}

TEST_F(GdiBitmapFiles, ReadsWholeFilesUpToALimit) {
    write("Ten.bin", Bytes(10, 7));
    // The one byte already here shows that a failed read leaves the caller's data alone.
    std::vector<uint8_t> data{1};
    EXPECT_FALSE(readWholeFile("gdi_bitmap_test_files\\Ten.bin", data, 9));
    EXPECT_FALSE(readWholeFile("gdi_bitmap_test_files\\None.bin", data, 100));
    EXPECT_FALSE(readWholeFile("gdi_bitmap_test_files", data, 100));
    EXPECT_EQ(data, Bytes{1});
    // The limit is inclusive, so 10 bytes pass a limit of 10 but not of 9. The contents are
    // replaced, not appended to.
    ASSERT_TRUE(readWholeFile("gdi_bitmap_test_files\\Ten.bin", data, 10));
    EXPECT_EQ(data, Bytes(10, 7));
}

} // namespace
