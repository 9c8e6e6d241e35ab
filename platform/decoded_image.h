// Inside the layer: pictures decoded from BMP and DDS files, and resizing them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels top-down, each 0xAARRGGBB.
struct DecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
};

// The largest picture side any reader accepts.
constexpr uint32_t MAX_IMAGE_SIDE = 8192;

// Each returns false (out untouched) for data that is not a picture it can read.
bool decodeBmp(const uint8_t* data, size_t size, DecodedImage& out);
bool decodeDds(const uint8_t* data, size_t size, DecodedImage& out);

// Point or linear filtering to the given size (each side at least 1).
DecodedImage resizeImage(const DecodedImage& in, uint32_t width, uint32_t height, bool linear);

// Reads a whole regular file found as openGameFile finds it; false when missing, not a regular
// file or over limit bytes.
bool readWholeFile(const char* name, std::vector<uint8_t>& out, size_t limit);
