// The fuzz input as a file, for the loaders that read files by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class InputFile {
  public:
    // A file of this process in the temporary folder, ending in `suffix` (".bmp", ".wav").
    explicit InputFile(const char* suffix);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // Replaces the file's contents; returns its name.
    const char* write(const uint8_t* data, size_t size);

  private:
    std::string path;
};
