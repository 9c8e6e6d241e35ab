// Inside the layer: the pixel formats textures may have, and their pixels as 0xAARRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ddraw.h"

constexpr DWORD fourCc(char a, char b, char c, char d) {
    return DWORD(uint8_t(a)) | DWORD(uint8_t(b)) << 8 | DWORD(uint8_t(c)) << 16 |
           DWORD(uint8_t(d)) << 24;
}
constexpr DWORD FOURCC_DXT1 = fourCc('D', 'X', 'T', '1');
constexpr DWORD FOURCC_DXT3 = fourCc('D', 'X', 'T', '3');
constexpr DWORD FOURCC_DXT5 = fourCc('D', 'X', 'T', '5');

DDPIXELFORMAT rgbFormat(DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha);
DDPIXELFORMAT luminanceFormat(DWORD bits, DWORD luminance);
DDPIXELFORMAT fourCcFormat(DWORD code);

const DDPIXELFORMAT FORMAT_A8R8G8B8 = rgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
const DDPIXELFORMAT FORMAT_X8R8G8B8 = rgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
const DDPIXELFORMAT FORMAT_R5G6B5 = rgbFormat(16, 0xF800, 0x07E0, 0x001F, 0);

// The formats a device offers unless a test chose others, in the order it offers them.
const std::vector<DDPIXELFORMAT>& defaultTextureFormats();

bool samePixelFormat(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b);
// Uncompressed RGB or luminance formats of 8 to 32 bits, and DXT1, DXT3, DXT5.
bool isSupportedFormat(const DDPIXELFORMAT& format);
bool isCompressed(const DDPIXELFORMAT& format);

// Bytes of one row of pixels (of 4-pixel-high blocks for compressed formats).
size_t rowBytes(const DDPIXELFORMAT& format, uint32_t width);
size_t rowCount(const DDPIXELFORMAT& format, uint32_t height);

// Conversion of uncompressed rows; components narrowed by dropping low bits.
void rowToArgb(const DDPIXELFORMAT& format, const uint8_t* in, uint32_t* out, uint32_t count);
void rowFromArgb(const DDPIXELFORMAT& format, const uint32_t* in, uint8_t* out, uint32_t count);
