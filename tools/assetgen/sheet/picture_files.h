// Reads back the generator's pictures as the game's loaders see them.
#pragma once

#include "image.h"

#include <optional>
#include <string>

// A 24-bit uncompressed bitmap file (rows bottom-up or top-down).
std::optional<Image> readBmp(const std::string& path);
// An uncompressed 32-bit ARGB DDS file.
std::optional<Image> readDds(const std::string& path);
