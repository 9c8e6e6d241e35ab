// Inside the layer: pictures drawn into 32-bit bitmaps, as device contexts in memory do.
#pragma once

#include "platform/gdi_object.h"

// Blends image (alpha = coverage) onto target with its top-left corner at (x, y), clipped.
void blendImage(GdiBitmap& target, int x, int y, const GdiBitmap& image);

// The font every device context has until another is selected: GDI's system font.
HGDIOBJ stockSystemFont();
