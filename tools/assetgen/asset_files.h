// Every file the game reads, under its name in the run directory, with its contents.
#pragma once

#include "bytes.h"

#include <vector>

struct AssetFile {
    const char* name;
    Bytes (*make)();
};

const std::vector<AssetFile>& assetFiles();
