// DDS files: the top level of uncompressed RGB and ARGB pictures with any channel masks
// (16, 24 and 32 bits), and of DXT1 to DXT5 pictures (decoded by libsquish; the colours of
// DXT2 and DXT4, premultiplied by their alpha, are divided by it again).
#include "platform/channel_mask.h"
#include "platform/decoded_image.h"
#include "platform/little_endian.h"

#include <squish.h>

#include <cstring>

namespace {

constexpr size_t HEADER_END = 128; // the magic and the 124-byte header
constexpr uint32_t HEADER_SIZE = 124;
constexpr uint32_t PIXEL_FORMAT_SIZE = 32;

// Offsets from the start of the file.
constexpr size_t SIZE_AT = 4;
constexpr size_t HEIGHT_AT = 12;
constexpr size_t WIDTH_AT = 16;
constexpr size_t FORMAT_AT = 76;

enum : uint32_t { DDPF_ALPHAPIXELS = 0x1, DDPF_FOURCC = 0x4, DDPF_RGB = 0x40 };

constexpr uint32_t fourCc(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 |
           uint32_t(uint8_t(code[2])) << 16 | uint32_t(uint8_t(code[3])) << 24;
}

bool decodeUncompressed(const uint8_t* data, size_t size, uint32_t width, uint32_t height,
                        DecodedImage& out) {
    const uint8_t* format = data + FORMAT_AT;
    uint32_t flags = readU32(format + 4);
    uint32_t bits = readU32(format + 12);
    if (bits != 16 && bits != 24 && bits != 32)
        return false;
    uint32_t bytesPerPixel = bits / 8;
    uint64_t length = uint64_t(width) * height * bytesPerPixel;
    if (!spanHolds(size, HEADER_END, length))
        return false;
    PixelMasks masks{ChannelMask(readU32(format + 16)), ChannelMask(readU32(format + 20)),
                     ChannelMask(readU32(format + 24)),
                     ChannelMask(flags & DDPF_ALPHAPIXELS ? readU32(format + 28) : 0)};
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * height);
    const uint8_t* p = data + HEADER_END;
    for (uint32_t& pixel : out.pixels) {
        uint32_t packed = p[0] | uint32_t(p[1]) << 8;
        if (bytesPerPixel >= 3)
            packed |= uint32_t(p[2]) << 16;
        if (bytesPerPixel == 4)
            packed |= uint32_t(p[3]) << 24;
        pixel = masks.argb(packed);
        p += bytesPerPixel;
    }
    return true;
}

// A colour channel premultiplied by alpha, back to its straight value.
uint32_t straightened(uint32_t value, uint32_t alpha) {
    if (alpha == 0)
        return 0;
    uint32_t straight = (value * 255 + alpha / 2) / alpha;
    return straight > 255 ? 255 : straight;
}

// Block by block on this thread: the library's whole-picture call starts a team of threads for
// every picture, which for the game's small textures costs far more than the decoding, and
// keeps every core of a loaded machine busy while it waits.
void decodeBlocks(const uint8_t* blocks, uint32_t width, uint32_t height, int squishFlags,
                  uint64_t blockBytes, uint8_t* rgba) {
    uint8_t block[4 * 4 * 4];
    for (uint32_t top = 0; top < height; top += 4)
        for (uint32_t left = 0; left < width; left += 4) {
            squish::Decompress(block, blocks, squishFlags);
            blocks += blockBytes;
            for (uint32_t y = top; y < top + 4 && y < height; ++y)
                for (uint32_t x = left; x < left + 4 && x < width; ++x)
                    std::memcpy(rgba + (size_t(y) * width + x) * 4,
                                block + ((y - top) * 4 + (x - left)) * 4, 4);
        }
}

bool decodeCompressed(const uint8_t* data, size_t size, uint32_t width, uint32_t height,
                      int squishFlags, bool premultiplied, DecodedImage& out) {
    uint64_t blocks = uint64_t((width + 3) / 4) * ((height + 3) / 4);
    uint64_t blockBytes = squishFlags == squish::kDxt1 ? 8 : 16;
    if (!spanHolds(size, HEADER_END, blocks * blockBytes))
        return false;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    decodeBlocks(data + HEADER_END, width, height, squishFlags, blockBytes, rgba.data());
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * height);
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const uint8_t* c = &rgba[i * 4];
        uint32_t red = c[0], green = c[1], blue = c[2], alpha = c[3];
        if (premultiplied) {
            red = straightened(red, alpha);
            green = straightened(green, alpha);
            blue = straightened(blue, alpha);
        }
        out.pixels[i] = alpha << 24 | red << 16 | green << 8 | blue;
    }
    return true;
}

} // namespace

bool decodeDds(const uint8_t* data, size_t size, DecodedImage& out) {
    if (!data || size < HEADER_END || readU32(data) != fourCc("DDS ") ||
        readU32(data + SIZE_AT) != HEADER_SIZE || readU32(data + FORMAT_AT) != PIXEL_FORMAT_SIZE)
        return false;
    uint32_t width = readU32(data + WIDTH_AT);
    uint32_t height = readU32(data + HEIGHT_AT);
    if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
        return false;
    uint32_t flags = readU32(data + FORMAT_AT + 4);
    DecodedImage image;
    bool decoded = false;
    if (flags & DDPF_FOURCC) {
        uint32_t code = readU32(data + FORMAT_AT + 8);
        bool premultiplied = code == fourCc("DXT2") || code == fourCc("DXT4");
        int squishFlags = code == fourCc("DXT1")                             ? squish::kDxt1
                          : code == fourCc("DXT2") || code == fourCc("DXT3") ? squish::kDxt3
                          : code == fourCc("DXT4") || code == fourCc("DXT5") ? squish::kDxt5
                                                                             : 0;
        decoded = squishFlags &&
                  decodeCompressed(data, size, width, height, squishFlags, premultiplied, image);
    } else if (flags & DDPF_RGB) {
        decoded = decodeUncompressed(data, size, width, height, image);
    }
    if (!decoded)
        return false;
    out = std::move(image);
    return true;
}
