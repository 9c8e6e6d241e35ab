// GDI device contexts: memory DCs drawing into the bitmap selected into them, the objects
// selected into DCs, blits between DCs and the text settings.
#include <algorithm>
#include <cstring>

#include "platform/font_face.h"
#include "platform/gdi.h"
#include "platform/gdi_blend.h"
#include "platform/gdi_object_registry.h"

namespace {

// A memory DC. Until a bitmap is selected it has its own 1 by 1 bitmap, as GDI's do.
class MemoryDc : public GdiDeviceContext {
  public:
    MemoryDc() {
        initial_.width = initial_.height = 1;
        initial_.pixels.assign(1, 0);
        bitmap = initialBitmap();
        font = stockSystemFont();
    }
    HGDIOBJ initialBitmap() { return toHandle<HGDIOBJ>(&initial_); }
    GdiBitmap* target() override {
        if (bitmap == initialBitmap())
            return &initial_;
        // A bitmap deleted while selected leaves nothing to draw on.
        return liveGdiObjectOf<GdiBitmap>(bitmap);
    }
    void drawImage(int x, int y, const GdiBitmap& image) override {
        if (GdiBitmap* onto = target())
            blendImage(*onto, x, y, image);
    }

  private:
    GdiBitmap initial_;
};

// The part of image (x, y, width, height) as a picture of its own, fully opaque.
GdiBitmap opaqueCopy(const GdiBitmap& image, int x, int y, int width, int height) {
    GdiBitmap copy;
    copy.width = width;
    copy.height = height;
    copy.pixels.resize(size_t(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            copy.pixels[size_t(row) * width + column] =
                image.pixels[size_t(row + y) * image.width + column + x] | 0xFF000000u;
    return copy;
}

} // namespace

HDC WINAPI CreateCompatibleDC(HDC) {
    return handleOf(new MemoryDc);
}

BOOL WINAPI DeleteDC(HDC dc) {
    // Only memory DCs are deleted; a surface's DC goes back through its ReleaseDC.
    auto* memory = dynamic_cast<MemoryDc*>(contextOf(dc));
    if (!memory)
        return FALSE;
    delete memory;
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    GdiDeviceContext* context = contextOf(dc);
    if (!context || !object)
        return nullptr;
    HGDIOBJ previous = nullptr;
    if (auto* memory = dynamic_cast<MemoryDc*>(context);
        memory && (liveGdiObjectOf<GdiBitmap>(object) || object == memory->initialBitmap())) {
        previous = context->bitmap;
        context->bitmap = object;
    } else if (liveGdiObjectOf<GdiFont>(object) || object == stockSystemFont()) {
        previous = context->font;
        context->font = object;
    }
    return previous;
}

BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop) {
    GdiDeviceContext* to = contextOf(destination);
    GdiDeviceContext* from = contextOf(source);
    if (!to || !from || rop != SRCCOPY || width < 0 || height < 0)
        return FALSE;
    const GdiBitmap* picture = from->target();
    if (!picture || picture->pixels.size() < size_t(picture->width) * picture->height)
        return FALSE;
    // Clip to the source picture, moving the destination along.
    int left = std::max(0, -sourceX), top = std::max(0, -sourceY);
    x += left;
    y += top;
    sourceX += left;
    sourceY += top;
    width = std::min(width - left, picture->width - sourceX);
    height = std::min(height - top, picture->height - sourceY);
    if (width <= 0 || height <= 0)
        return TRUE;
    GdiBitmap* onto = to->target();
    if (!onto) {
        to->drawImage(x, y, opaqueCopy(*picture, sourceX, sourceY, width, height));
        return TRUE;
    }
    int clipLeft = std::max(0, -x), clipTop = std::max(0, -y);
    int right = std::min(width, onto->width - x), bottom = std::min(height, onto->height - y);
    if (right <= clipLeft)
        return TRUE;
    // Rows may overlap when a DC blits onto itself.
    for (int row = clipTop; row < bottom; ++row)
        std::memmove(&onto->pixels[size_t(y + row) * onto->width + x + clipLeft],
                     &picture->pixels[size_t(sourceY + row) * picture->width + sourceX + clipLeft],
                     size_t(right - clipLeft) * sizeof(uint32_t));
    return TRUE;
}

int WINAPI SetBkMode(HDC dc, int mode) {
    GdiDeviceContext* context = contextOf(dc);
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    int previous = context->backgroundMode;
    context->backgroundMode = mode;
    return previous;
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF color) {
    GdiDeviceContext* context = contextOf(dc);
    if (!context)
        return 0xFFFFFFFFu;
    COLORREF previous = context->textColor;
    context->textColor = color;
    return previous;
}
