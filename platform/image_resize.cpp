// Resizing pictures: point sampling, or linear filtering through stb_image_resize.
#include "platform/decoded_image.h"

#include <algorithm>
#include <bit>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace {

// The byte of an 0xAARRGGBB word that holds alpha, as the pixels lie in memory.
constexpr int ALPHA_BYTE = std::endian::native == std::endian::little ? 3 : 0;

// Takes the source pixel under the centre of each output pixel, in whole numbers. Shrinking 4
// pixels to 2 picks 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3. The result stays below the source size, as 2
// * y + 1 is less than twice the height.
void resizePoint(const DecodedImage& in, DecodedImage& out) {
    for (uint32_t y = 0; y < out.height; ++y) {
        uint64_t sy = (2 * uint64_t(y) + 1) * in.height / (2 * uint64_t(out.height));
        const uint32_t* row = in.pixels.data() + sy * in.width;
        for (uint32_t x = 0; x < out.width; ++x) {
            uint64_t sx = (2 * uint64_t(x) + 1) * in.width / (2 * uint64_t(out.width));
            out.pixels[size_t(y) * out.width + x] = row[sx];
        }
    }
}

// The alpha position and zero flags make the library weight colours by alpha, so transparent
// pixels do not bleed into their neighbours. The linear colour space means the values are filtered
// as stored, without gamma conversion.
void resizeLinear(const DecodedImage& in, DecodedImage& out) {
    stbir_resize_uint8_generic(
        reinterpret_cast<const unsigned char*>(in.pixels.data()), int(in.width), int(in.height),
        int(in.width * 4), reinterpret_cast<unsigned char*>(out.pixels.data()), int(out.width),
        int(out.height), int(out.width * 4), 4, ALPHA_BYTE, 0, STBIR_EDGE_CLAMP,
        STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
}

} // namespace

// Sizes out of range are clamped, not refused. An empty source, or one with too few pixels, gives
// an all-zero picture of the clamped size.
DecodedImage resizeImage(const DecodedImage& in, uint32_t width, uint32_t height, bool linear) {
    DecodedImage out;
    out.width = std::clamp(width, 1u, MAX_IMAGE_SIDE);
    out.height = std::clamp(height, 1u, MAX_IMAGE_SIDE);
    out.pixels.assign(size_t(out.width) * out.height, 0);
    if (in.width == 0 || in.height == 0 || in.pixels.size() < size_t(in.width) * in.height)
        return out;
    if (in.width == out.width && in.height == out.height)
        out.pixels.assign(in.pixels.begin(), in.pixels.begin() + out.pixels.size());
    else if (linear)
        resizeLinear(in, out);
    else
        resizePoint(in, out);
    return out;
}
