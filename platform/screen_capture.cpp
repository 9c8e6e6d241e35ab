/*
 * Keeps one callback slot between the code that asks for a picture and the code that takes the
 * request, and writes RGB pictures as PNG through a file-local build of stb_image_write.
 */
#include "platform/screen_capture.h"
#include "platform/screen_capture_request.h"

#include <utility>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace screen_capture {
namespace {

std::function<void(const RgbImage&)>& request() {
    static std::function<void(const RgbImage&)> pending;
    return pending;
}

} // namespace

uint32_t RgbImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Rows are packed without padding: in a picture 10 wide, pixel (2, 1) starts at byte (1 * 10 +
    // 2) * 3 = 36.
    const uint8_t* at = &rgb[(size_t(y) * width + x) * 3];
    return uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2];
}

void captureNextPresent(std::function<void(const RgbImage&)> use) {
    request() = std::move(use);
}

bool capturePending() {
    return bool(request());
}

std::function<void(const RgbImage&)> takeCaptureRequest() {
    // The slot is empty before the taker runs the callback, so the callback can itself ask for
    // another capture.
    return std::exchange(request(), nullptr);
}

bool writePng(const RgbImage& image, const char* path) {
    // stb is told only the dimensions, so a buffer shorter than they imply would be read past its
    // end.
    if (image.width < 1 || image.height < 1 || !path ||
        image.rgb.size() < size_t(image.width) * image.height * 3)
        return false;
    return stbi_write_png(path, image.width, image.height, 3, image.rgb.data(), image.width * 3) !=
           0;
}

} // namespace screen_capture
