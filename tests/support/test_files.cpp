/*
 * Writes small picture and sound files byte by byte, so tests need no stored assets. Each writer
 * builds the whole file in a string with put16 and put32, which store the low byte first as these
 * formats require, and hands it to writeBytes, which creates the parent folders. Relative paths
 * land in the temporary directory while a TemporaryWorkingDirectory lives.
 */
#include "tests/support/test_files.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

void put16(std::string& out, uint32_t value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::path file(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace

TemporaryWorkingDirectory::TemporaryWorkingDirectory() : previous(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "duel-test-XXXXXX").string();
    // mkdtemp writes the final name into its argument, so it gets a writable, zero-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()))
        directory = name.data();
    std::filesystem::current_path(directory);
}

TemporaryWorkingDirectory::~TemporaryWorkingDirectory() {
    // The error code versions do not throw on file system errors, which a destructor must not let
    // out. The old directory is restored before the temporary one is removed.
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
    std::filesystem::remove_all(directory, ignored);
}

void writeBmp(const std::string& path, int width, int height,
              const std::function<uint32_t(int, int)>& picture) {
    // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * uint32_t(height);
    std::string out = "BM";
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 in all.
    put32(out, 54 + dataBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, uint32_t(width));
    put32(out, uint32_t(height)); // bottom-up rows
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, dataBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    // The file starts with the bottom row, so picture's row 0 is the top of the image.
    for (int row = height - 1; row >= 0; --row) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = picture(x, row);
            // Blue comes first in the file, so picture returns 0xRRGGBB.
            line += char(rgb & 0xFF);
            line += char((rgb >> 8) & 0xFF);
            line += char((rgb >> 16) & 0xFF);
        }
        line.resize(rowBytes, '\0');
        out += line;
    }
    writeBytes(path, out);
}

void writeBmp(const std::string& path, int width, int height, uint32_t rgb) {
    writeBmp(path, width, height, [rgb](int, int) { return rgb; });
}

void writeDds(const std::string& path, int width, int height, uint32_t argb) {
    std::string out = "DDS ";
    put32(out, 124);
    put32(out, 0x1 | 0x2 | 0x4 | 0x1000); // caps, height, width, pixel format
    put32(out, uint32_t(height));
    put32(out, uint32_t(width));
    put32(out, uint32_t(width) * 4);
    put32(out, 0);
    put32(out, 0);
    for (int i = 0; i < 11; ++i)
        put32(out, 0);
    put32(out, 32);
    put32(out, 0x40 | 0x1); // RGB with alpha
    put32(out, 0);
    put32(out, 32);
    // The masks for red, green, blue and alpha match the layout of argb, so the pixels below are
    // written unchanged.
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
    put32(out, 0x000000FF);
    put32(out, 0xFF000000);
    put32(out, 0x1000); // texture
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int i = 0; i < width * height; ++i)
        put32(out, argb);
    writeBytes(path, out);
}

void writeWave(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::string samples;
    // 441 samples at 22050 a second last 20 ms. The wave climbs from -10000 to 9600 in 50 samples,
    // then starts again.
    for (int i = 0; i < 441; ++i)
        put16(samples, uint32_t(int16_t((i % 50) * 400 - 10000)) & 0xFFFF);
    std::string format;
    put16(format, 1);
    put16(format, 1);
    put32(format, 22050);
    put32(format, 44100);
    put16(format, 2);
    put16(format, 16);
    std::string body = "WAVEfmt ";
    put32(body, uint32_t(format.size()));
    body += format + "data";
    put32(body, uint32_t(samples.size()));
    body += samples;
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: here 36 bytes of headers and 882 of samples,
    // 918.
    put32(out, uint32_t(body.size()));
    writeBytes(path, out + body);
}
