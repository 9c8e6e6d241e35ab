// Files the game reads from its working directory, written by tests: a fresh temporary working
// directory, small BMP, DDS and WAV files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Makes a new empty directory the working directory; the old one comes back, and the new one
// is removed, when this goes.
class TemporaryWorkingDirectory {
  public:
    TemporaryWorkingDirectory();
    ~TemporaryWorkingDirectory();
    TemporaryWorkingDirectory(const TemporaryWorkingDirectory&) = delete;
    TemporaryWorkingDirectory& operator=(const TemporaryWorkingDirectory&) = delete;

    const std::filesystem::path& path() const { return directory; }

  private:
    std::filesystem::path previous;
    std::filesystem::path directory;
};

// A 24-bit BMP of one colour (0xRRGGBB).
void writeBmp(const std::string& path, int width, int height, uint32_t rgb);
// A 24-bit BMP whose pixel (x, y) is picture(x, y) (0xRRGGBB), rows top-down.
void writeBmp(const std::string& path, int width, int height,
              const std::function<uint32_t(int x, int y)>& picture);
// An uncompressed 32-bit ARGB DDS of one colour (0xAARRGGBB).
void writeDds(const std::string& path, int width, int height, uint32_t argb);
// A short 16-bit mono PCM WAV at 22050 Hz; a name with backslashes is written with slashes,
// as the game's file services read it.
void writeWave(const std::string& name);
