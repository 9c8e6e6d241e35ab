/*
 * Reads a whole file into memory, checks its header and length, and copies the pixels into an
 * Image with the top row first. Both readers return nullopt for a file they reject. Their pixel
 * loops index the buffer directly, so the length checks have to come before them.
 */
#include "picture_files.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A file that cannot be opened yields an empty vector, which the readers' minimum sizes reject.
std::vector<uint8_t> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t word(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before its shift, so a value of 128 or more does not land in the
    // sign bit of an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

} // namespace

std::optional<Image> readBmp(const std::string& path) {
    std::vector<uint8_t> b = slurp(path);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (b[28] | b[29] << 8) != 24) {
        return std::nullopt;
    }
    int width = static_cast<int>(word(b, 18)), height = static_cast<int>(word(b, 22));
    bool bottomUp = height > 0;
    height = std::abs(height);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, stored as 16.
    size_t offset = word(b, 10), rowBytes = (width * 3 + 3) & ~3;
    if (width <= 0 || offset + rowBytes * height > b.size()) {
        return std::nullopt;
    }
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &b[offset + rowBytes * (bottomUp ? height - 1 - y : y)];
        for (int x = 0; x < width; ++x) {
            // The file stores blue first, so the channels are swapped.
            image.at(x, y) = rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
    }
    return image;
}

std::optional<Image> readDds(const std::string& path) {
    std::vector<uint8_t> b = slurp(path);
    if (b.size() < 128 || word(b, 0) != 0x20534444 || word(b, 88) != 32) {
        return std::nullopt;
    }
    int height = static_cast<int>(word(b, 12)), width = static_cast<int>(word(b, 16));
    if (width <= 0 || height <= 0 || 128 + static_cast<size_t>(width) * height * 4 > b.size()) {
        return std::nullopt;
    }
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &b[128 + (static_cast<size_t>(y) * width + x) * 4];
            image.at(x, y) = rgb(p[2], p[1], p[0], p[3]);
        }
    }
    return image;
}
