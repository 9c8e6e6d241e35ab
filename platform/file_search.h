// Game file names as the game writes them (Windows style, any letter case) found on the host,
// and opened without the risks of whatever else may stand under such a name.
#pragma once

#include <string>

// Directories searched for a relative name after the working directory, in the order added.
void addFileSearchDirectory(const char* directory);
// Forgets every added directory.
void clearFileSearchDirectories();

// Backslashes become '/'; the rest is kept as it is.
std::string hostPath(const char* windowsPath);

// The host path a game file name stands for: in the working directory and then in each added
// directory (an absolute name only as it is), the exact name first, then the name whose every
// component matches without regard to ASCII letter case. Anything under the name counts,
// whatever its kind. Empty when nothing is found.
std::string findGameFile(const char* windowsName);

enum class FileOpenFailure { NONE, MISSING, NOT_REGULAR, CANNOT_OPEN };

// A read-only descriptor of the regular file the name stands for, or -1 with *failure set.
// FIFOs, devices, sockets, directories and symlink loops are refused without blocking and
// without being opened for long.
int openGameFile(const char* windowsName, FileOpenFailure* failure = nullptr);
