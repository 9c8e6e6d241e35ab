// Inside the layer: what GDI handles stand for. A handle's value is the address of a
// GdiObject (bitmaps, fonts) or of a GdiDeviceContext, converted to the handle type.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win32_types.h"

struct GdiObject {
    virtual ~GdiObject() = default;
};

// A bitmap as 32-bit pixels, rows top-down, each 0xAARRGGBB (alpha 255 for BMP pictures).
struct GdiBitmap : GdiObject {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // Non-zero for pictures that never change (rendered text lines): a display may keep an
    // uploaded copy under this key.
    uint64_t cacheKey = 0;
};

template <class Handle> Handle toHandle(GdiObject* object) {
    return static_cast<Handle>(static_cast<void*>(object));
}

// The object behind a handle, or null when it is none of that type.
template <class T> T* fromHandle(const void* handle) {
    if (!handle)
        return nullptr;
    return dynamic_cast<T*>(static_cast<GdiObject*>(const_cast<void*>(handle)));
}

// A device context: a memory DC (a bitmap selected into it) or a surface's DC.
struct GdiDeviceContext {
    virtual ~GdiDeviceContext() = default;
    // The pixels text and blits land on, or null when the DC has none in memory.
    virtual GdiBitmap* target() = 0;
    // Draws an image (0xAARRGGBB, alpha = coverage) with its top-left corner at (x, y).
    virtual void drawImage(int x, int y, const GdiBitmap& image) = 0;
    // How many pixels of what is shown one pixel of the DC covers across; text is rendered at
    // that size and drawn with drawScaledImage, so that it stays sharp.
    virtual double pixelScale() const { return 1; }
    virtual void drawScaledImage(int x, int y, const GdiBitmap& image) { drawImage(x, y, image); }

    int backgroundMode = 2; // OPAQUE
    DWORD textColor = 0;    // COLORREF: 0x00BBGGRR
    HGDIOBJ font = nullptr;
    HGDIOBJ bitmap = nullptr;
};

inline GdiDeviceContext* contextOf(HDC dc) {
    return reinterpret_cast<GdiDeviceContext*>(dc);
}
inline HDC handleOf(GdiDeviceContext* dc) {
    return reinterpret_cast<HDC>(dc);
}
