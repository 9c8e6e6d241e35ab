#include "platform/file_search.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string>& searchDirectories() {
    static std::vector<std::string> directories;
    return directories;
}

std::string joined(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool nameExists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// The entry of directory named like component without regard to case; the least in byte
// order when several are, so that the choice never depends on the directory's order.
bool findEntryIgnoringCase(const std::string& directory, const std::string& component,
                           std::string& found) {
    std::unique_ptr<DIR, int (*)(DIR*)> listing(
        opendir(directory.empty() ? "." : directory.c_str()), closedir);
    if (!listing)
        return false;
    bool any = false;
    while (const dirent* entry = readdir(listing.get())) {
        if (strcasecmp(entry->d_name, component.c_str()) == 0 && (!any || found > entry->d_name)) {
            found = entry->d_name;
            any = true;
        }
    }
    return any;
}

// path under base, its components matched exactly where they exist and without regard to
// case where they do not. Empty when a component is found neither way.
std::string resolveIgnoringCase(const std::string& base, const std::string& path) {
    std::string resolved = base;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        std::string candidate = joined(resolved, component);
        if (component != "." && component != ".." && !nameExists(candidate)) {
            std::string entry;
            if (!findEntryIgnoringCase(resolved, component, entry))
                return {};
            candidate = joined(resolved, entry);
        }
        resolved = candidate;
    }
    return resolved;
}

std::string findUnder(const std::string& base, const std::string& path) {
    std::string exact = joined(base, path);
    if (nameExists(exact))
        return exact;
    return resolveIgnoringCase(base, path);
}

} // namespace

void addFileSearchDirectory(const char* directory) {
    if (directory && *directory)
        searchDirectories().emplace_back(directory);
}

void clearFileSearchDirectories() {
    searchDirectories().clear();
}

std::string hostPath(const char* windowsPath) {
    std::string path = windowsPath ? windowsPath : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string findGameFile(const char* windowsName) {
    std::string path = hostPath(windowsName);
    if (path.empty())
        return {};
    if (path[0] == '/') {
        if (nameExists(path))
            return path;
        return resolveIgnoringCase("/", path.substr(1));
    }
    std::string found = findUnder("", path);
    for (const std::string& directory : searchDirectories()) {
        if (!found.empty())
            break;
        found = findUnder(directory, path);
    }
    return found;
}

int openGameFile(const char* windowsName, FileOpenFailure* failure) {
    FileOpenFailure ignored;
    FileOpenFailure& why = failure ? *failure : ignored;
    why = FileOpenFailure::NONE;
    std::string path = findGameFile(windowsName);
    struct stat status;
    if (path.empty() || stat(path.c_str(), &status) != 0) {
        why = path.empty() || errno == ENOENT ? FileOpenFailure::MISSING
                                              : FileOpenFailure::NOT_REGULAR;
        return -1;
    }
    // Looked at before opening: opening some devices has effects of its own.
    if (!S_ISREG(status.st_mode)) {
        why = FileOpenFailure::NOT_REGULAR;
        return -1;
    }
    // Without blocking, in case a FIFO took the file's place since; checked again once open.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ENOENT ? FileOpenFailure::MISSING : FileOpenFailure::CANNOT_OPEN;
        return -1;
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        why = FileOpenFailure::NOT_REGULAR;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}
