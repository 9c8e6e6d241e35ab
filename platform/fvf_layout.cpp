/*
 * Turns the bits of a vertex format into byte offsets and a stride. fvfLayout returns a layout
 * with valid still false for formats it does not handle; otherwise it walks the parts in their
 * fixed order with a running offset. hasSpecularColour steps through vertex data with the specular
 * offset and stride found that way.
 */
#include "platform/fvf_layout.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr DWORD KNOWN_BITS = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_RESERVED1 |
                             D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
constexpr DWORD MAX_TEXTURE_SETS = 8;

} // namespace

FvfLayout fvfLayout(DWORD fvf) {
    FvfLayout layout;
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    DWORD textureSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if ((fvf & ~KNOWN_BITS) || (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) ||
        textureSets > MAX_TEXTURE_SETS)
        return layout;
    layout.transformed = position == D3DFVF_XYZRHW;
    // Pre-transformed vertices carry no normal.
    if (layout.transformed && (fvf & D3DFVF_NORMAL))
        return layout;
    size_t offset = layout.transformed ? 16 : 12;
    if (fvf & D3DFVF_RESERVED1)
        offset += 4;
    if (fvf & D3DFVF_NORMAL) {
        layout.normal = int(offset);
        offset += 12;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuse = int(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.specular = int(offset);
        offset += 4;
    }
    if (textureSets > 0)
        layout.texCoord = int(offset);
    // Each texture set counts as two floats. D3DFVF_XYZRHW with diffuse and one set has diffuse at
    // 16, texCoord at 20 and a stride of 28.
    layout.stride = offset + 8 * textureSets;
    layout.valid = true;
    return layout;
}

bool hasSpecularColour(const FvfLayout& layout, const void* vertices, size_t count) {
    if (layout.specular < 0)
        return false;
    const auto* at = static_cast<const uint8_t*>(vertices) + layout.specular;
    for (size_t i = 0; i < count; ++i, at += layout.stride) {
        D3DCOLOR colour;
        // Copied out because the vertex data need not be aligned for a D3DCOLOR.
        std::memcpy(&colour, at, sizeof colour);
        if (colour & 0xFFFFFFu)
            return true;
    }
    return false;
}
