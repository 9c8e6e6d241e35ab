/*
 * Holds one path per process id and suffix, so parallel runs keep apart; each write replaces the
 * last input, and the destructor removes the file.
 */
#include "fuzz/input_file.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

InputFile::InputFile(const char* suffix) {
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder && *folder ? folder : "/tmp") + "/duel-fuzz-" +
           std::to_string(getpid()) + suffix;
}

InputFile::~InputFile() {
    std::remove(path.c_str());
}

const char* InputFile::write(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    // Buffered bytes may reach the disk only in fclose, so its result counts as well.
    bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        std::abort();
    return path.c_str();
}
