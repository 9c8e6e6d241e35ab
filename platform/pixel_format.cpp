/*
 * Describes texture pixel formats as DDPIXELFORMAT records and converts rows of uncompressed
 * pixels to and from 0xAARRGGBB words. Small builders fill the records, comparisons and checks
 * sort them, and two size functions turn a width and a height into bytes and rows. A row
 * conversion builds one Channel for each component from the format's masks, then passes the pixels
 * through them; rows already in that layout take a shorter path. The conversions check nothing
 * themselves: they need an uncompressed format that isSupportedFormat accepts.
 */
#include "platform/pixel_format.h"

#include <array>
#include <bit>

DDPIXELFORMAT rgbFormat(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    // The flag follows the mask, because alphaMaskOf ignores an alpha mask whose flag is not set.
    format.dwFlags = DDPF_RGB | (alpha ? DDPF_ALPHAPIXELS : 0);
    format.dwRGBBitCount = bits;
    format.dwRBitMask = red;
    format.dwGBitMask = green;
    format.dwBBitMask = blue;
    format.dwRGBAlphaBitMask = alpha;
    return format;
}

DDPIXELFORMAT luminanceFormat(DWORD bits, DWORD luminance) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_LUMINANCE;
    format.dwRGBBitCount = bits;
    // Luminance travels in the red mask; the row conversions read and write it through their red
    // channel.
    format.dwRBitMask = luminance;
    return format;
}

DDPIXELFORMAT fourCcFormat(DWORD code) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
    format.dwFlags = DDPF_FOURCC;
    format.dwFourCC = code;
    return format;
}

const std::vector<DDPIXELFORMAT>& defaultTextureFormats() {
    // Plain 16-bit RGB comes late on purpose: a picker has to look past the others.
    static const std::vector<DDPIXELFORMAT> formats = {
        FORMAT_A8R8G8B8,
        FORMAT_X8R8G8B8,
        rgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000),
        rgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000),
        luminanceFormat(8, 0xFF),
        fourCcFormat(FOURCC_DXT1),
        FORMAT_R5G6B5,
        rgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0),
        fourCcFormat(FOURCC_DXT3),
        fourCcFormat(FOURCC_DXT5),
    };
    return formats;
}

// Compressed formats are told apart by flags and code alone, without their bit count and masks. If
// only one is compressed, the flags differ. Flags must match exactly, so A8R8G8B8 and X8R8G8B8 are
// different formats.
bool samePixelFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
    if ((a.dwFlags & DDPF_FOURCC) || (b.dwFlags & DDPF_FOURCC))
        return a.dwFlags == b.dwFlags && a.dwFourCC == b.dwFourCC;
    return a.dwFlags == b.dwFlags && a.dwRGBBitCount == b.dwRGBBitCount &&
           a.dwRBitMask == b.dwRBitMask && a.dwGBitMask == b.dwGBitMask &&
           a.dwBBitMask == b.dwBBitMask && a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

bool isCompressed(const DDPIXELFORMAT& format) {
    return format.dwFlags & DDPF_FOURCC;
}

namespace {

bool masksFit(const DDPIXELFORMAT& format) {
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. For 16 bits the limit
    // is 0xFFFF. isSupportedFormat checks the bit count before it calls this.
    DWORD limit = format.dwRGBBitCount == 32 ? 0xFFFFFFFFu : (1u << format.dwRGBBitCount) - 1;
    DWORD all =
        format.dwRBitMask | format.dwGBitMask | format.dwBBitMask | format.dwRGBAlphaBitMask;
    return (all & ~limit) == 0;
}

// Assembled byte by byte, so rows need no alignment, three-byte pixels work, and the result does
// not depend on the processor's byte order.
DWORD readPixel(const uint8_t* at, DWORD bytes) {
    switch (bytes) {
    case 4:
        return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16 | DWORD(at[3]) << 24;
    case 3:
        return DWORD(at[0]) | DWORD(at[1]) << 8 | DWORD(at[2]) << 16;
    case 2:
        return DWORD(at[0]) | DWORD(at[1]) << 8;
    default:
        return at[0];
    }
}

// The reverse of readPixel, lowest byte first: 0x1234 in two bytes is stored as 0x34, 0x12.
void writePixel(uint8_t* at, DWORD bytes, DWORD value) {
    for (DWORD i = 0; i < bytes; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// Components of fewer than 8 bits widened to 8, rounded: one table for each width.
const uint8_t* widenTable(int bits) {
    // Built once, at the first call. Widths end at 7 bits, so 128 entries are enough. Row 0 stays
    // zero; an absent component points to it, but widen answers before reading it.
    static const auto tables = [] {
        std::array<std::array<uint8_t, 128>, 8> all{};
        for (uint32_t width = 1; width < 8; ++width) {
            // Adding half of top rounds to nearest. With 5 bits top is 31, and 16 becomes (16 *
            // 255 + 15) / 31 = 132, while 31 becomes exactly 255.
            uint32_t top = (1u << width) - 1;
            for (uint32_t value = 0; value <= top; ++value)
                all[width][value] = uint8_t((value * 255 + top / 2) / top);
        }
        return all;
    }();
    return tables[size_t(bits)].data();
}

// One component of a format: where it lies and how it widens to and narrows from 8 bits.
struct Channel {
    // The mask 0x07E0 gives shift 5 and 6 bits. A zero mask gets shift 0, since countr_zero would
    // return 32 and the shift below would be undefined. table is computed from shift and bits, so
    // those members must stay declared before it.
    Channel(DWORD channelMask, uint32_t absentValue)
        : mask(channelMask), shift(channelMask ? std::countr_zero(channelMask) : 0),
          bits(std::popcount(channelMask)), absent(absentValue),
          table(bits < 8 && (channelMask >> shift) == (1u << bits) - 1 ? widenTable(bits)
                                                                       : nullptr) {}

    // The component widened to 8 bits (absent when the format has none).
    uint32_t widen(DWORD pixel) const {
        if (!mask)
            return absent;
        uint64_t value = (pixel & mask) >> shift;
        // Wider components keep their top 8 bits: 1023 in 10 bits becomes 255.
        if (bits >= 8)
            return uint32_t(value >> (bits - 8));
        // Only a mask without gaps has a table, so value cannot run past the entries for its
        // width.
        if (table)
            return table[value];
        uint64_t top = (1u << bits) - 1;
        return uint32_t((value * 255 + top / 2) / top);
    }

    DWORD narrow(uint32_t component) const {
        if (!mask)
            return 0;
        // Narrowing to 5 bits turns 200 into 25, which a shift of 11 places as 0xC800. A component
        // wider than 8 bits gets zeros in its low bits.
        uint64_t value = bits >= 8 ? uint64_t(component) << (bits - 8) : component >> (8 - bits);
        return DWORD(value << shift) & mask;
    }

    DWORD mask;
    int shift;
    int bits;
    uint32_t absent;
    const uint8_t* table; // for a contiguous mask of fewer than 8 bits
};

bool isLuminance(const DDPIXELFORMAT& format) {
    return format.dwFlags & DDPF_LUMINANCE;
}

} // namespace

bool isSupportedFormat(const DDPIXELFORMAT& format) {
    if (isCompressed(format))
        return format.dwFourCC == FOURCC_DXT1 || format.dwFourCC == FOURCC_DXT3 ||
               format.dwFourCC == FOURCC_DXT5;
    if (format.dwFlags & (DDPF_BUMPDUDV | DDPF_BUMPLUMINANCE))
        return false;
    // Whole bytes only, since the conversions step by bits / 8. This has to come before masksFit,
    // whose shift depends on it.
    DWORD bits = format.dwRGBBitCount;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (!masksFit(format))
        return false;
    if (isLuminance(format))
        return format.dwRBitMask != 0;
    return (format.dwFlags & DDPF_RGB) &&
           (format.dwRBitMask | format.dwGBitMask | format.dwBBitMask) != 0;
}

size_t rowBytes(const DDPIXELFORMAT& format, uint32_t width) {
    // Blocks are 4 pixels wide and a partial one counts in full: a width of 5 takes 2 blocks, 16
    // bytes in DXT1 and 32 in the others.
    if (isCompressed(format))
        return size_t((width + 3) / 4) * (format.dwFourCC == FOURCC_DXT1 ? 8 : 16);
    return size_t(width) * (format.dwRGBBitCount / 8);
}

size_t rowCount(const DDPIXELFORMAT& format, uint32_t height) {
    return isCompressed(format) ? (height + 3) / 4 : height;
}

namespace {

// 32-bit pixels laid out as 0xAARRGGBB already (alpha or not): copied as they are.
bool isArgbLayout(const DDPIXELFORMAT& format) {
    // Alpha is left out of the test, so the callers check the alpha mask themselves before they
    // copy.
    return !isLuminance(format) && format.dwRGBBitCount == 32 && format.dwRBitMask == 0xFF0000 &&
           format.dwGBitMask == 0xFF00 && format.dwBBitMask == 0xFF;
}

DWORD alphaMaskOf(const DDPIXELFORMAT& format) {
    return (format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0;
}

} // namespace

void rowToArgb(const DDPIXELFORMAT& format, const uint8_t* in, uint32_t* out, uint32_t count) {
    DWORD bytes = format.dwRGBBitCount / 8;
    DWORD alphaMask = alphaMaskOf(format);
    if (isArgbLayout(format) && (alphaMask == 0 || alphaMask == 0xFF000000u)) {
        // Without alpha the top byte of a pixel may hold anything, so it is forced to 255.
        uint32_t opaque = alphaMask ? 0 : 0xFF000000u;
        for (uint32_t i = 0; i < count; ++i, in += 4)
            out[i] = readPixel(in, 4) | opaque;
        return;
    }
    // The second argument stands in for a missing component: alpha becomes opaque, a colour
    // becomes 0.
    Channel a(alphaMask, 255), r(format.dwRBitMask, 0), g(format.dwGBitMask, 0),
        b(format.dwBBitMask, 0);
    bool luminance = isLuminance(format);
    for (uint32_t i = 0; i < count; ++i, in += bytes) {
        DWORD pixel = readPixel(in, bytes);
        uint32_t red = r.widen(pixel);
        // Grey is one value repeated in all three colours.
        uint32_t green = luminance ? red : g.widen(pixel);
        uint32_t blue = luminance ? red : b.widen(pixel);
        out[i] = a.widen(pixel) << 24 | red << 16 | green << 8 | blue;
    }
}

void rowFromArgb(const DDPIXELFORMAT& format, const uint32_t* in, uint8_t* out, uint32_t count) {
    DWORD bytes = format.dwRGBBitCount / 8;
    DWORD alphaMask = alphaMaskOf(format);
    if (isArgbLayout(format) && (alphaMask == 0 || alphaMask == 0xFF000000u)) {
        // Without alpha in the format, the unused top byte is written as 0.
        uint32_t kept = alphaMask ? 0xFFFFFFFFu : 0x00FFFFFFu;
        for (uint32_t i = 0; i < count; ++i, out += 4)
            writePixel(out, 4, in[i] & kept);
        return;
    }
    Channel a(alphaMask, 255), r(format.dwRBitMask, 0), g(format.dwGBitMask, 0),
        b(format.dwBBitMask, 0);
    bool luminance = isLuminance(format);
    for (uint32_t i = 0; i < count; ++i, out += bytes) {
        uint32_t argb = in[i];
        uint32_t alpha = argb >> 24, red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF,
                 blue = argb & 0xFF;
        DWORD pixel = a.narrow(alpha);
        // The weights add up to 256, so the shift by 8 maps white to exactly 255 and leaves equal
        // components unchanged.
        if (luminance)
            pixel |= r.narrow((red * 77 + green * 150 + blue * 29) >> 8);
        else
            pixel |= r.narrow(red) | g.narrow(green) | b.narrow(blue);
        writePixel(out, bytes, pixel);
    }
}
