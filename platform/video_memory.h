// Inside the layer: the renderer's video memory as the driver tells it.
#pragma once

#include <cstdint>

// Bytes of video memory of the current OpenGL context's renderer, or a usual figure when
// the driver does not say. Needs a current context.
uint64_t queryVideoMemory();
