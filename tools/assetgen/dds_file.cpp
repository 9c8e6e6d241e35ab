#include "dds_file.h"

namespace {

// Surface description flags: caps, height, width, pitch, pixel format.
const uint32_t describedFields = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;
// Pixel format flags: alpha channel present, RGB colours.
const uint32_t rgbWithAlpha = 0x1 | 0x40;
const uint32_t textureCaps = 0x1000;

} // namespace

Bytes encodeDds(const Image& image) {
    Bytes out;
    out.reserve(128 + image.width() * image.height() * 4);
    putTag(out, "DDS ");
    put32(out, 124); // surface description size
    put32(out, describedFields);
    put32(out, image.height());
    put32(out, image.width());
    put32(out, image.width() * 4); // pitch
    put32(out, 0);                 // depth
    put32(out, 0);                 // mipmap count
    for (int i = 0; i < 11; ++i) {
        put32(out, 0);
    }
    put32(out, 32); // pixel format size
    put32(out, rgbWithAlpha);
    put32(out, 0);  // no compression code
    put32(out, 32); // bits per pixel
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
    put32(out, 0x000000FF);
    put32(out, 0xFF000000);
    put32(out, textureCaps);
    for (int i = 0; i < 4; ++i) {
        put32(out, 0); // further caps and a reserved word
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgba& c = image.at(x, y);
            put8(out, channelByte(c.b));
            put8(out, channelByte(c.g));
            put8(out, channelByte(c.r));
            put8(out, channelByte(c.a));
        }
    }
    return out;
}
