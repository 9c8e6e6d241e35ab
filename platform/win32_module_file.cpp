// The program's own file name, read from the kernel's link to the running executable.
#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/win32.h"

// Finds the path through /proc/self/exe, for the program's own module only, and copies it
// NUL-terminated into fileName.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if ((module && module != GetModuleHandleA(nullptr)) || !fileName || size == 0)
        return 0;
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator, and a result that fills the buffer may be cut short, so it
    // counts as a failure.
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path))
        return 0;
    if (static_cast<DWORD>(length) >= size) {
        std::memcpy(fileName, path, size - 1);
        fileName[size - 1] = '\0';
        return size;
    }
    std::memcpy(fileName, path, length);
    fileName[length] = '\0';
    return static_cast<DWORD>(length);
}
