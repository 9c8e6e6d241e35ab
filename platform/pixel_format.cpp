#include "platform/pixel_format.h"

#include <bit>

DDPIXELFORMAT rgbFormat(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha) {
    DDPIXELFORMAT format{};
    format.dwSize = sizeof(DDPIXELFORMAT);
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
    DWORD limit = format.dwRGBBitCount == 32 ? 0xFFFFFFFFu : (1u << format.dwRGBBitCount) - 1;
    DWORD all =
        format.dwRBitMask | format.dwGBitMask | format.dwBBitMask | format.dwRGBAlphaBitMask;
    return (all & ~limit) == 0;
}

DWORD readPixel(const uint8_t* at, DWORD bytes) {
    DWORD value = 0;
    for (DWORD i = 0; i < bytes; ++i)
        value |= DWORD(at[i]) << (8 * i);
    return value;
}

void writePixel(uint8_t* at, DWORD bytes, DWORD value) {
    for (DWORD i = 0; i < bytes; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

// One component of a pixel widened to 8 bits (255 when the format has none).
uint32_t widen(DWORD pixel, DWORD mask, uint32_t absent) {
    if (!mask)
        return absent;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint64_t value = (pixel & mask) >> shift;
    if (bits >= 8)
        return uint32_t(value >> (bits - 8));
    uint64_t top = (1u << bits) - 1;
    return uint32_t((value * 255 + top / 2) / top);
}

DWORD narrow(uint32_t component, DWORD mask) {
    if (!mask)
        return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint64_t value = bits >= 8 ? uint64_t(component) << (bits - 8) : component >> (8 - bits);
    return DWORD(value << shift) & mask;
}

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
    if (isCompressed(format))
        return size_t((width + 3) / 4) * (format.dwFourCC == FOURCC_DXT1 ? 8 : 16);
    return size_t(width) * (format.dwRGBBitCount / 8);
}

size_t rowCount(const DDPIXELFORMAT& format, uint32_t height) {
    return isCompressed(format) ? (height + 3) / 4 : height;
}

void rowToArgb(const DDPIXELFORMAT& format, const uint8_t* in, uint32_t* out, uint32_t count) {
    DWORD bytes = format.dwRGBBitCount / 8;
    DWORD alphaMask = (format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0;
    for (uint32_t i = 0; i < count; ++i, in += bytes) {
        DWORD pixel = readPixel(in, bytes);
        uint32_t a = widen(pixel, alphaMask, 255);
        uint32_t r, g, b;
        if (isLuminance(format)) {
            r = g = b = widen(pixel, format.dwRBitMask, 0);
        } else {
            r = widen(pixel, format.dwRBitMask, 0);
            g = widen(pixel, format.dwGBitMask, 0);
            b = widen(pixel, format.dwBBitMask, 0);
        }
        out[i] = a << 24 | r << 16 | g << 8 | b;
    }
}

void rowFromArgb(const DDPIXELFORMAT& format, const uint32_t* in, uint8_t* out, uint32_t count) {
    DWORD bytes = format.dwRGBBitCount / 8;
    DWORD alphaMask = (format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0;
    for (uint32_t i = 0; i < count; ++i, out += bytes) {
        uint32_t argb = in[i];
        uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
        DWORD pixel = narrow(a, alphaMask);
        if (isLuminance(format)) {
            pixel |= narrow((r * 77 + g * 150 + b * 29) >> 8, format.dwRBitMask);
        } else {
            pixel |= narrow(r, format.dwRBitMask) | narrow(g, format.dwGBitMask) |
                     narrow(b, format.dwBBitMask);
        }
        writePixel(out, bytes, pixel);
    }
}
