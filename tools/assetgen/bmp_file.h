// Windows bitmap files: 24 bits per pixel, uncompressed, rows bottom-up and padded to 4 bytes.
#pragma once

#include "bytes.h"
#include "image.h"

// The image's colours; alpha is dropped.
Bytes encodeBmp(const Image& image);
