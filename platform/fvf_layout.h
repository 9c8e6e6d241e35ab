// Inside the layer: where each part of a vertex lies for a flexible vertex format.
#pragma once

#include <cstddef>

#include "platform/d3d.h"

struct FvfLayout {
    bool valid = false;
    bool transformed = false; // D3DFVF_XYZRHW: back-buffer pixels, depth, 1/w
    size_t stride = 0;
    // Byte offsets, or -1 when the vertex has no such part.
    int normal = -1;
    int diffuse = -1;
    int specular = -1;
    int texCoord = -1;
};

FvfLayout fvfLayout(DWORD fvf);

// Whether any of the vertices has a specular colour other than black (alpha aside).
bool hasSpecularColour(const FvfLayout& layout, const void* vertices, size_t count);
