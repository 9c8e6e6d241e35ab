// Whole files into memory, for the picture and sound readers.
#include "platform/decoded_image.h"
#include "platform/file_path.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

bool readWholeFile(const char* name, std::vector<uint8_t>& out, size_t limit) {
    if (!name)
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath(name).c_str(), "rb"),
                                               std::fclose);
    struct stat status;
    // Only regular files: a directory or a device could not be read or would never end.
    if (!file || fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode) ||
        uint64_t(status.st_size) > limit)
        return false;
    std::vector<uint8_t> data(size_t(status.st_size));
    if (std::fread(data.data(), 1, data.size(), file.get()) != data.size())
        return false;
    out = std::move(data);
    return true;
}
