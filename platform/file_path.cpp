/*
 * Swaps separators in a copy of the path; null gives an empty string.
 */
#include "platform/file_path.h"

std::string hostPath(const char* windowsPath) {
    std::string path = windowsPath ? windowsPath : "";
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}
