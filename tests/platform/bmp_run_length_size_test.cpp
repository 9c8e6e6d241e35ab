// Run-length BMP pictures: a stream cannot make the reader allocate a picture far larger than
// the stream could describe.
#include "platform/decoded_image.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// An RLE8 picture with a two-colour palette and the given stream.
Bytes rle8(int32_t width, int32_t height, const Bytes& stream) {
    const uint32_t pixelsAt = 14 + 40 + 8;
    Bytes b = {'B', 'M'};
    put32(b, pixelsAt + uint32_t(stream.size()));
    put32(b, 0);
    put32(b, pixelsAt);
    for (uint32_t v : {40u, uint32_t(width), uint32_t(height)})
        put32(b, v);
    put16(b, 1);
    put16(b, 8);
    for (uint32_t v : {1u, uint32_t(stream.size()), 0u, 0u, 2u, 0u})
        put32(b, v);
    put32(b, 0x000000);
    put32(b, 0xFFFFFF);
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

// An end of line for every row, then the end of the picture.
Bytes endOfEveryLine(int32_t height) {
    Bytes stream;
    for (int32_t row = 0; row < height; ++row)
        stream.insert(stream.end(), {0, 0});
    stream.insert(stream.end(), {0, 1});
    return stream;
}

TEST(BmpRunLengthSize, AFewBytesCannotDeclareTheLargestPicture) {
    DecodedImage image;
    // 64 bytes of file for 8192 by 8192 pixels (256 MiB decoded).
    EXPECT_FALSE(decodeBmp(rle8(8192, 8192, {0, 1}).data(), 64, image));
    // Moves that skip most of the picture say as little.
    Bytes moves;
    for (int i = 0; i < 32; ++i)
        moves.insert(moves.end(), {0, 2, 0, 255});
    moves.insert(moves.end(), {0, 1});
    Bytes skipping = rle8(8192, 8192, moves);
    EXPECT_FALSE(decodeBmp(skipping.data(), skipping.size(), image));
}

TEST(BmpRunLengthSize, StreamsThatAccountForTheirRowsStillDecode) {
    struct Case {
        int32_t width, height;
        Bytes stream;
    } cases[] = {
        {1024, 1024, {0, 1}},                 // small pictures may end at once
        {8192, 8192, endOfEveryLine(8192)},   // a line end for every row of the largest
        {4096, 300, endOfEveryLine(300)},
    };
    for (const Case& c : cases) {
        Bytes file = rle8(c.width, c.height, c.stream);
        DecodedImage image;
        ASSERT_TRUE(decodeBmp(file.data(), file.size(), image)) << c.width << "x" << c.height;
        EXPECT_EQ(image.pixels.size(), size_t(c.width) * c.height);
        EXPECT_EQ(image.pixels.front(), 0xFF000000u);
    }
}

} // namespace
