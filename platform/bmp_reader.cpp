// BMP files: the core, info, V4 and V5 headers; palettes of 1, 4 and 8 bits, RLE4 and RLE8,
// 16 and 32 bits with bit fields, 24 bits; bottom-up and top-down rows. Every field is
// checked against the data before it is used, and the picture is allocated only once the
// data is known to describe it.
#include "platform/channel_mask.h"
#include "platform/decoded_image.h"
#include "platform/little_endian.h"

#include <algorithm>

namespace {

constexpr size_t FILE_HEADER_SIZE = 14;
constexpr uint32_t CORE_HEADER_SIZE = 12;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t V2_HEADER_SIZE = 52; // the first with the colour masks inside the header
constexpr uint32_t V3_HEADER_SIZE = 56; // the first with the alpha mask inside the header

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

struct BmpLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    uint32_t bits = 0;
    uint32_t compression = BI_RGB;
    PixelMasks masks;
    uint32_t palette[256];
    const uint8_t* pixels = nullptr;
    size_t pixelBytes = 0;
};

bool validDepth(uint32_t bits, uint32_t compression) {
    switch (compression) {
    case BI_RGB:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8:
        return bits == 8;
    case BI_RLE4:
        return bits == 4;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// Reads the masks of a bit-field picture; `after` moves past masks stored behind the header.
bool readMasks(const uint8_t* data, size_t size, uint32_t headerSize, BmpLayout& layout,
               size_t& after) {
    if (layout.compression == BI_RGB) {
        if (layout.bits == 16)
            layout.masks = {ChannelMask(0x7C00), ChannelMask(0x03E0), ChannelMask(0x001F),
                            ChannelMask()};
        else
            layout.masks = {ChannelMask(0xFF0000), ChannelMask(0xFF00), ChannelMask(0xFF),
                            ChannelMask()};
        return true;
    }
    if (layout.compression != BI_BITFIELDS && layout.compression != BI_ALPHABITFIELDS)
        return true;
    bool inHeader = headerSize >= V2_HEADER_SIZE;
    const uint8_t* masks = inHeader ? data + FILE_HEADER_SIZE + INFO_HEADER_SIZE : data + after;
    bool withAlpha =
        inHeader ? headerSize >= V3_HEADER_SIZE : layout.compression == BI_ALPHABITFIELDS;
    if (!inHeader) {
        size_t length = withAlpha ? 16 : 12;
        if (!spanHolds(size, after, length))
            return false;
        after += length;
    }
    layout.masks = {ChannelMask(readU32(masks)), ChannelMask(readU32(masks + 4)),
                    ChannelMask(readU32(masks + 8)),
                    ChannelMask(withAlpha ? readU32(masks + 12) : 0)};
    return true;
}

// Reads the palette entries that lie between the headers and the pixel data.
void readPalette(const uint8_t* data, size_t after, size_t pixelsAt, uint32_t colorsUsed,
                 size_t entrySize, BmpLayout& layout) {
    std::fill(std::begin(layout.palette), std::end(layout.palette), 0xFF000000u);
    if (layout.bits > 8)
        return;
    uint32_t entries = 1u << layout.bits;
    if (colorsUsed && colorsUsed < entries)
        entries = colorsUsed;
    size_t stored = pixelsAt > after ? (pixelsAt - after) / entrySize : 0;
    entries = static_cast<uint32_t>(std::min<size_t>(entries, stored));
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* e = data + after + i * entrySize;
        layout.palette[i] = 0xFF000000u | e[2] << 16 | e[1] << 8 | e[0];
    }
}

bool readLayout(const uint8_t* data, size_t size, BmpLayout& layout) {
    if (!data || size < FILE_HEADER_SIZE + 4 || data[0] != 'B' || data[1] != 'M')
        return false;
    uint32_t pixelsAt = readU32(data + 10);
    uint32_t headerSize = readU32(data + FILE_HEADER_SIZE);
    if (!spanHolds(size, FILE_HEADER_SIZE, headerSize))
        return false;
    const uint8_t* h = data + FILE_HEADER_SIZE;
    int64_t width = 0, height = 0;
    uint32_t colorsUsed = 0;
    size_t entrySize = 4;
    if (headerSize == CORE_HEADER_SIZE) {
        width = readU16(h + 4);
        height = readU16(h + 6);
        layout.bits = readU16(h + 10);
        entrySize = 3;
    } else if (headerSize >= INFO_HEADER_SIZE) {
        width = readS32(h + 4);
        height = readS32(h + 8);
        layout.bits = readU16(h + 14);
        layout.compression = readU32(h + 16);
        colorsUsed = readU32(h + 32);
    } else {
        return false;
    }
    layout.topDown = height < 0;
    if (layout.topDown)
        height = -height;
    if (width <= 0 || height <= 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
        return false;
    layout.width = static_cast<uint32_t>(width);
    layout.height = static_cast<uint32_t>(height);
    if (!validDepth(layout.bits, layout.compression))
        return false;
    bool rle = layout.compression == BI_RLE8 || layout.compression == BI_RLE4;
    if (rle && layout.topDown)
        return false;
    size_t after = FILE_HEADER_SIZE + headerSize;
    if (!readMasks(data, size, headerSize, layout, after))
        return false;
    if (pixelsAt < after || pixelsAt > size)
        return false;
    readPalette(data, after, pixelsAt, colorsUsed, entrySize, layout);
    layout.pixels = data + pixelsAt;
    layout.pixelBytes = size - pixelsAt;
    return true;
}

void decodeRow(const BmpLayout& layout, const uint8_t* row, uint32_t* out) {
    for (uint32_t x = 0; x < layout.width; ++x) {
        switch (layout.bits) {
        case 1:
            out[x] = layout.palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            out[x] = layout.palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
            break;
        case 8:
            out[x] = layout.palette[row[x]];
            break;
        case 16:
            out[x] = layout.masks.argb(readU16(row + 2 * x));
            break;
        case 24:
            out[x] = 0xFF000000u | row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
            break;
        default:
            out[x] = layout.masks.argb(readU32(row + 4 * x));
            break;
        }
    }
}

bool decodeUncompressed(const BmpLayout& layout, DecodedImage& out) {
    uint64_t rowBits = uint64_t(layout.width) * layout.bits;
    uint64_t stride = (rowBits + 31) / 32 * 4;
    uint64_t rowBytes = (rowBits + 7) / 8;
    // The padding of the last row may be missing.
    if (stride * (layout.height - 1) + rowBytes > layout.pixelBytes)
        return false;
    out.width = layout.width;
    out.height = layout.height;
    out.pixels.assign(size_t(layout.width) * layout.height, 0);
    for (uint32_t r = 0; r < layout.height; ++r) {
        uint32_t y = layout.topDown ? r : layout.height - 1 - r;
        decodeRow(layout, layout.pixels + r * stride, out.pixels.data() + size_t(y) * out.width);
    }
    return true;
}

// Walks a run-length stream, calling put(x, rowFromBottom, index) for every pixel it sets.
// False when the stream runs off the picture or ends before its end marker.
template <class Put>
bool walkRle(const uint8_t* p, size_t n, uint32_t width, uint32_t height, bool fourBits, Put put) {
    auto index = [&](uint8_t value, uint32_t k) {
        return fourBits ? (k & 1 ? value & 0xF : value >> 4) : value;
    };
    size_t i = 0;
    uint32_t x = 0, y = 0;
    while (n - i >= 2) {
        uint8_t count = p[i], value = p[i + 1];
        i += 2;
        if (count) {
            if (y >= height || count > width - x)
                return false;
            for (uint32_t k = 0; k < count; ++k)
                put(x + k, y, index(value, k));
            x += count;
        } else if (value == 0) { // end of line
            if (y >= height)
                return false;
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // move right and up
            if (n - i < 2 || p[i] > width - x || p[i + 1] > height - y)
                return false;
            x += p[i];
            y += p[i + 1];
            i += 2;
        } else { // `value` literal pixels, padded to a 16-bit boundary
            size_t bytes = fourBits ? (value + 1) / 2 : value;
            if (y >= height || value > width - x || n - i < bytes)
                return false;
            for (uint32_t k = 0; k < value; ++k)
                put(x + k, y, index(p[i + (fourBits ? k / 2 : k)], fourBits ? k : 0));
            x += value;
            i += std::min((bytes + 1) & ~size_t(1), n - i);
        }
    }
    // A stream without its end marker is whole only once it has finished every row.
    return y >= height;
}

bool decodeRle(const BmpLayout& layout, DecodedImage& out) {
    // A run-length stream may leave pixels unset, but a short stream must not make a picture
    // far larger than it says anything about: a line end per row of the widest picture is
    // 4096 pixels a byte, and pictures up to 1 Mi pixels may end at once.
    constexpr uint64_t FREE_PIXELS = 1u << 20;
    constexpr uint64_t PIXELS_PER_STREAM_BYTE = MAX_IMAGE_SIDE / 2;
    if (uint64_t(layout.width) * layout.height >
        std::max(FREE_PIXELS, PIXELS_PER_STREAM_BYTE * layout.pixelBytes))
        return false;
    bool fourBits = layout.compression == BI_RLE4;
    auto ignore = [](uint32_t, uint32_t, uint32_t) {};
    if (!walkRle(layout.pixels, layout.pixelBytes, layout.width, layout.height, fourBits, ignore))
        return false;
    out.width = layout.width;
    out.height = layout.height;
    // Pixels the stream skips keep the first palette colour.
    out.pixels.assign(size_t(layout.width) * layout.height, layout.palette[0]);
    uint32_t* pixels = out.pixels.data();
    walkRle(layout.pixels, layout.pixelBytes, layout.width, layout.height, fourBits,
            [&](uint32_t x, uint32_t y, uint32_t i) {
                pixels[size_t(layout.height - 1 - y) * layout.width + x] = layout.palette[i];
            });
    return true;
}

} // namespace

bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& out) {
    BmpLayout layout;
    if (!readLayout(data, size, layout))
        return false;
    DecodedImage image;
    bool rle = layout.compression == BI_RLE8 || layout.compression == BI_RLE4;
    if (!(rle ? decodeRle(layout, image) : decodeUncompressed(layout, image)))
        return false;
    out = std::move(image);
    return true;
}
