// Inside the layer: colour channels packed in a pixel under a bit mask (BMP bit fields,
// DDS uncompressed formats), scaled to 8 bits.
#pragma once

#include <bit>
#include <cstdint>

struct ChannelMask {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t maximum = 0; // the channel's largest value, mask >> shift

    explicit ChannelMask(uint32_t m = 0)
        : mask(m), shift(m ? std::countr_zero(m) : 0), maximum(m ? m >> shift : 0) {}

    // The channel of pixel as 0..255; missing: the given value.
    uint32_t extract(uint32_t pixel, uint32_t missing) const {
        if (!maximum)
            return missing;
        uint64_t value = (pixel & mask) >> shift;
        return static_cast<uint32_t>((value * 255 + maximum / 2) / maximum);
    }
};

// An 0xAARRGGBB pixel from a packed one; no alpha mask gives an opaque pixel.
struct PixelMasks {
    ChannelMask red, green, blue, alpha;

    uint32_t argb(uint32_t pixel) const {
        return alpha.extract(pixel, 255) << 24 | red.extract(pixel, 0) << 16 |
               green.extract(pixel, 0) << 8 | blue.extract(pixel, 0);
    }
};
