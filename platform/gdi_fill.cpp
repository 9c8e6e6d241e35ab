// Solid brushes and FillRect: a filled rectangle drawn into a memory DC's bitmap, or onto a
// surface's DC as an opaque picture of that size.
#include <algorithm>
#include <memory>
#include <new>

#include "platform/gdi.h"
#include "platform/gdi_object.h"
#include "platform/gdi_object_registry.h"

namespace {

// A GdiObject of its own type, so FillRect can tell a brush handle from a bitmap or font.
struct SolidBrush : GdiObject {
    uint32_t argb = 0;
};

uint32_t argbOf(COLORREF color) {
    // Red and blue change places, as pixels hold red above blue: 0x000080FF becomes 0xFFFF8000.
    // The alpha is set to 255 so that the colour covers fully when drawn as a picture.
    return 0xFF000000u | uint32_t(GetRValue(color)) << 16 | uint32_t(GetGValue(color)) << 8 |
           GetBValue(color);
}

} // namespace

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    auto brush = std::unique_ptr<SolidBrush>(new (std::nothrow) SolidBrush);
    if (!brush)
        return nullptr;
    brush->argb = argbOf(color);
    return static_cast<HBRUSH>(static_cast<void*>(adoptGdiObject(std::move(brush))));
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiDeviceContext* context = contextOf(dc);
    auto* solid = liveGdiObjectOf<SolidBrush>(static_cast<HGDIOBJ>(static_cast<void*>(brush)));
    if (!context || !rect || !solid)
        return 0;
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    // An empty or inverted rectangle counts as success. Past this point both sizes are positive,
    // which the size_t product for the block relies on.
    if (width <= 0 || height <= 0)
        return 1;
    if (GdiBitmap* onto = context->target()) {
        // Only the overlap is filled: a rectangle from -5 to 10 on a bitmap 8 wide covers columns
        // 0 to 7.
        int left = std::max<int>(0, rect->left), top = std::max<int>(0, rect->top);
        int right = std::min<int>(onto->width, rect->right);
        int bottom = std::min<int>(onto->height, rect->bottom);
        for (int y = top; y < bottom; ++y)
            std::fill_n(&onto->pixels[size_t(y) * onto->width + left], std::max(0, right - left),
                        solid->argb);
        return 1;
    }
    // Without pixels in memory the block keeps the rectangle's full size and position, unclipped.
    GdiBitmap block;
    block.width = width;
    block.height = height;
    block.pixels.assign(size_t(width) * height, solid->argb);
    context->drawImage(rect->left, rect->top, block);
    return 1;
}
