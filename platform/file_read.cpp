// Whole files into memory, for the picture readers.
#include "platform/decoded_image.h"
#include "platform/file_search.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

// out is replaced only on success. A file larger than limit is refused before memory is taken for
// it.
bool readWholeFile(const char* name, std::vector<uint8_t>& out, size_t limit) {
    if (!name)
        return false;
    int fd = openGameFile(name);
    if (fd < 0)
        return false;
    struct stat status;
    bool read = fstat(fd, &status) == 0 && uint64_t(status.st_size) <= limit;
    std::vector<uint8_t> data;
    if (read)
        data.resize(size_t(status.st_size));
    // A read may deliver less than asked, so it goes on until the size seen by fstat is reached.
    for (size_t done = 0; read && done < data.size();) {
        ssize_t got = ::read(fd, data.data() + done, data.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early, which fails like an error.
        read = got > 0;
        done += read ? size_t(got) : 0;
    }
    close(fd);
    if (read)
        out = std::move(data);
    return read;
}
