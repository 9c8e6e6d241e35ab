/*
 * Writes a 14-byte file header, a 40-byte info header and then the pixel rows into one buffer. The
 * sizes are worked out first, because the headers state them before the first pixel is written.
 */
#include "bmp_file.h"

Bytes encodeBmp(const Image& image) {
    const uint32_t fileHeaderSize = 14, infoHeaderSize = 40;
    // Rounds the row up to a multiple of 4: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
    const uint32_t rowBytes = (image.width() * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * image.height();
    Bytes out;
    out.reserve(fileHeaderSize + infoHeaderSize + pixelBytes);
    putTag(out, "BM");
    put32(out, fileHeaderSize + infoHeaderSize + pixelBytes);
    put32(out, 0);
    put32(out, fileHeaderSize + infoHeaderSize);
    put32(out, infoHeaderSize);
    put32(out, image.width());
    put32(out, image.height()); // positive: the last row of the picture comes first
    put16(out, 1);              // planes
    put16(out, 24);             // bits per pixel
    put32(out, 0);              // uncompressed
    put32(out, pixelBytes);
    put32(out, 2835); // 72 dots per inch, in dots per metre
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgba& c = image.at(x, y);
            // The format stores blue first.
            put8(out, channelByte(c.b));
            put8(out, channelByte(c.g));
            put8(out, channelByte(c.r));
        }
        for (uint32_t pad = image.width() * 3; pad < rowBytes; ++pad) {
            put8(out, 0);
        }
    }
    return out;
}
