/*
 * Draws one picture over another by its alpha. blendImage clips the image to the target and passes
 * each remaining pixel pair to mix, which weighs the colours by the image's alpha and keeps the
 * target's own alpha. stockSystemFont supplies one shared object that serves as a handle value.
 */
#include "platform/gdi_blend.h"

#include <algorithm>

namespace {

uint32_t mix(uint32_t under, uint32_t over) {
    uint32_t alpha = over >> 24;
    if (alpha == 255)
        return (under & 0xFF000000u) | (over & 0xFFFFFFu);
    if (alpha == 0)
        return under;
    uint32_t result = under & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t a = (under >> shift) & 0xFF, b = (over >> shift) & 0xFF;
        // Adding 127 rounds to nearest: 255 over 0 at alpha 128 gives 32767 / 255 = 128.
        result |= ((b * alpha + a * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

} // namespace

void blendImage(GdiBitmap& target, int x, int y, const GdiBitmap& image) {
    if (target.pixels.size() < size_t(target.width) * target.height ||
        image.pixels.size() < size_t(image.width) * image.height)
        return;
    // Bounds are in image coordinates: with x = -3 the first column drawn is 3, landing on target
    // column 0.
    int left = std::max(0, -x), top = std::max(0, -y);
    int right = std::min(image.width, target.width - x);
    int bottom = std::min(image.height, target.height - y);
    for (int row = top; row < bottom; ++row) {
        const uint32_t* from = &image.pixels[size_t(row) * image.width];
        uint32_t* to = &target.pixels[size_t(row + y) * target.width + x];
        for (int column = left; column < right; ++column)
            to[column] = mix(to[column], from[column]);
    }
}

HGDIOBJ stockSystemFont() {
    static GdiObject systemFont;
    return toHandle<HGDIOBJ>(&systemFont);
}
