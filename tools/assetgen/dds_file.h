// DirectDraw surface files: one uncompressed 32-bit ARGB level, rows top-down.
#pragma once

#include "bytes.h"
#include "image.h"

Bytes encodeDds(const Image& image);
