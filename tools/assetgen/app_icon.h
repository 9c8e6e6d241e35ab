// The program's icon for the desktop's menus and icon theme: the tank of the 32-pixel window
// icon drawn again at any size, with smooth edges.
#pragma once

#include "image.h"

#include <vector>

// The sizes the icon theme gets, in pixels (square).
const std::vector<int>& appIconSizes();
Image paintAppIcon(int size);
