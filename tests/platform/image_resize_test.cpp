// Resizing pictures with point sampling and linear filtering.
#include "platform/decoded_image.h"

#include <gtest/gtest.h>

namespace {

// Pixels go row by row, and their count has to be width times height; nothing here checks it.
DecodedImage picture(uint32_t width, uint32_t height, std::vector<uint32_t> pixels) {
    DecodedImage image;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return image;
}

// The shift binds tighter than the mask, so this is (pixel >> shift) & 0xFF: 16 gives red, 8 green
// and 0 blue.
uint32_t channel(uint32_t pixel, int shift) {
    return pixel >> shift & 0xFF;
}

TEST(ImageResize, PointSamplingRepeatsAndPicksPixels) {
    DecodedImage grown = resizeImage(picture(2, 1, {0xFF000001, 0xFF000002}), 4, 2, false);
    EXPECT_EQ(grown.width, 4u);
    EXPECT_EQ(grown.height, 2u);
    EXPECT_EQ(grown.pixels,
              (std::vector<uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002, 0xFF000001,
                                     0xFF000001, 0xFF000002, 0xFF000002}));
    // Each value is its own index, y * 4 + x, so a result names the pixel it came from: 7 is
    // column 3 of row 1.
    std::vector<uint32_t> sixteen(16);
    for (uint32_t i = 0; i < 16; ++i)
        sixteen[i] = i;
    // Each of the four output pixels takes the source pixel under its centre.
    DecodedImage shrunk = resizeImage(picture(4, 4, sixteen), 2, 2, false);
    EXPECT_EQ(shrunk.pixels, (std::vector<uint32_t>{5, 7, 13, 15}));
}

TEST(ImageResize, LinearFilteringBlendsNeighbours) {
    DecodedImage ramp = resizeImage(picture(2, 1, {0xFF000000, 0xFFFFFFFF}), 6, 1, true);
    ASSERT_EQ(ramp.pixels.size(), 6u);
    for (size_t x = 1; x < 6; ++x)
        EXPECT_GE(channel(ramp.pixels[x], 8), channel(ramp.pixels[x - 1], 8)) << x;
    EXPECT_LT(channel(ramp.pixels[0], 8), 40u);
    EXPECT_GT(channel(ramp.pixels[5], 8), 215u);
    // The centre of pixel 2 lies at 2.5 / 3 = 0.83 in the source, a third of the way from the
    // black centre at 0.5 to the white one at 1.5, so about 85 is due.
    uint32_t middle = channel(ramp.pixels[2], 8);
    EXPECT_GT(middle, 40u);
    EXPECT_LT(middle, 215u);
    for (uint32_t pixel : ramp.pixels)
        EXPECT_EQ(pixel >> 24, 0xFFu);
}

// The colour of a transparent pixel must not bleed into its opaque neighbour.
TEST(ImageResize, LinearFilteringWeighsColourByAlpha) {
    DecodedImage mixed = resizeImage(picture(2, 1, {0x00FF0000, 0xFF0000FF}), 1, 1, true);
    ASSERT_EQ(mixed.pixels.size(), 1u);
    uint32_t pixel = mixed.pixels[0];
    // The mean of alpha 0 and 255 is 127.5. A plain mean of the colours would also leave red and
    // blue near 127 each; weighted by alpha, the red drops out.
    EXPECT_NEAR(double(pixel >> 24), 128.0, 2.0);
    EXPECT_LT(channel(pixel, 16), 4u);
    EXPECT_GT(channel(pixel, 0), 250u);
}

TEST(ImageResize, SameSizeIsACopyAndEmptyInputGivesABlankPicture) {
    // Both pixels have zero alpha, so weighing colour by alpha would wipe them out; an equal size
    // must bypass the filter.
    DecodedImage same = resizeImage(picture(2, 1, {1, 2}), 2, 1, true);
    EXPECT_EQ(same.pixels, (std::vector<uint32_t>{1, 2}));
    DecodedImage blank = resizeImage(DecodedImage{}, 3, 2, true);
    EXPECT_EQ(blank.width, 3u);
    EXPECT_EQ(blank.height, 2u);
    EXPECT_EQ(blank.pixels, std::vector<uint32_t>(6, 0));
}

} // namespace
