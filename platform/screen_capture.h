// What the game's window shows, as a picture: for saving a screenshot.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace screen_capture {

// An RGB picture, rows top-down, three bytes a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // 0xRRGGBB of the pixel at (x, y); 0 outside the picture.
    uint32_t pixel(int x, int y) const;
};

// At the next present, the window's picture as it goes on screen (the window's resolution,
// black bars included) is read and handed to use, once. A later call replaces an earlier one
// that has not run yet.
void captureNextPresent(std::function<void(const RgbImage& screen)> use);
// Writes the picture as a PNG file; false when it is empty or cannot be written.
bool writePng(const RgbImage& image, const char* path);

} // namespace screen_capture
