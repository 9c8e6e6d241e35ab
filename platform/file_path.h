// File names as the game writes them (Windows style) mapped to the host's.
#pragma once

#include <string>

// Backslashes become '/'; the rest is kept as it is.
std::string hostPath(const char* windowsPath);
