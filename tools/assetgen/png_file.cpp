/*
 * Flattens an image into tightly packed RGBA bytes, row by row from the top, and has
 * stb_image_write compress them into a PNG held in memory.
 */
#include "png_file.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

Bytes encodePng(const Image& image) {
    Bytes rgba;
    rgba.reserve(size_t(image.width()) * image.height() * 4);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgba& c = image.at(x, y);
            rgba.insert(rgba.end(),
                        {channelByte(c.r), channelByte(c.g), channelByte(c.b), channelByte(c.a)});
        }
    }
    Bytes png;
    // The encoder delivers its output through this callback, so the bytes are appended. The lambda
    // captures nothing, as it must convert to a plain function pointer; png is reached through
    // context instead.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<Bytes*>(context);
        auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    stbi_write_png_to_func(append, &png, image.width(), image.height(), 4, rgba.data(),
                           image.width() * 4);
    return png;
}
