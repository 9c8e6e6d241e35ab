// PNG pictures with their alpha, 8 bits a channel.
#pragma once

#include "bytes.h"
#include "image.h"

Bytes encodePng(const Image& image);
