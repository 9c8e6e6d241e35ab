// What the game's window shows, as a picture: for saving a screenshot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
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
// The same off the frame loop: the picture is encoded and written on a worker thread of the
// layer while the frames go on, pictures in the order given. done hears whether the file was
// written on the thread that presents, at the first present after it was (or at
// deliverWrittenPngs), so the layer's callers still see one thread.
void writePngLater(RgbImage image, std::string path, std::function<void(bool written)> done);
// True while a picture given to writePngLater has not been handed to its done yet.
bool pngWritesPending();
// Calls done for every picture written since the last call; a present calls it.
void deliverWrittenPngs();

} // namespace screen_capture
