/*
 * Gives access to a display's back buffer as a DirectDraw surface, either through a DC that draws
 * directly or through a lock that works on a copy in memory. One DC or one lock can be open at a
 * time: dc_ and a non-empty locked_ mark the two states, and GetDC and Lock refuse with busy while
 * either holds. ReleaseDC and Unlock end them. Size, format and the lost state come from the
 * shared display.
 */
#include "platform/gl_back_buffer.h"

#include "platform/gdi_blend.h"
#include "platform/pixel_format.h"
#include "platform/surface_desc.h"

// Text and blits land on the back buffer itself: there are no pixels in memory.
class GlBackBuffer::BackBufferDc : public GdiDeviceContext {
  public:
    explicit BackBufferDc(GlDisplay& display) : display_(display) { font = stockSystemFont(); }
    GdiBitmap* target() override { return nullptr; }
    void drawImage(int x, int y, const GdiBitmap& image) override {
        display_.drawImage(x, y, image);
    }
    double pixelScale() const override { return display_.pictureScale(); }
    void drawScaledImage(int x, int y, const GdiBitmap& image) override {
        display_.drawScaledImage(x, y, image);
    }

  private:
    GlDisplay& display_;
};

GlBackBuffer::GlBackBuffer(std::shared_ptr<GlDisplay> display, IDirectDraw7* directDraw)
    : display_(std::move(display)), directDraw_(directDraw) {
    // The surface holds its own reference, since GetDDInterface hands this pointer out later; the
    // destructor gives it back.
    directDraw_->AddRef();
}

GlBackBuffer::~GlBackBuffer() {
    directDraw_->Release();
}

HRESULT GlBackBuffer::GetDC(HDC* dc) {
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (display_->surfacesLost())
        return DDERR_SURFACELOST;
    if (dc_ || !locked_.empty())
        return DDERR_SURFACEBUSY;
    dc_ = std::make_unique<BackBufferDc>(*display_);
    *dc = handleOf(dc_.get());
    return DD_OK;
}

// Accepts only the handle GetDC gave out; destroying the DC object is what lets the next GetDC or
// Lock in.
HRESULT GlBackBuffer::ReleaseDC(HDC dc) {
    if (!dc_ || dc != handleOf(dc_.get()))
        return DDERR_INVALIDPARAMS;
    dc_.reset();
    return DD_OK;
}

HRESULT GlBackBuffer::GetDDInterface(LPVOID* directDraw) {
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    directDraw_->AddRef();
    *directDraw = directDraw_;
    return DD_OK;
}

void GlBackBuffer::describe(DDSURFACEDESC2& desc) const {
    describeSurface(desc, DWORD(display_->width()), DWORD(display_->height()),
                    display_->backBufferFormat(),
                    DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY, 0);
}

HRESULT GlBackBuffer::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    describe(*desc);
    return DD_OK;
}

HRESULT GlBackBuffer::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    if (display_->surfacesLost())
        return DDERR_SURFACELOST;
    if (dc_ || !locked_.empty())
        return DDERR_SURFACEBUSY;
    const DDPIXELFORMAT& format = display_->backBufferFormat();
    uint32_t width = uint32_t(display_->width()), height = uint32_t(display_->height());
    size_t offset = 0;
    size_t pitch = rowBytes(format, width);
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right ||
            rect->top >= rect->bottom || uint32_t(rect->right) > width ||
            uint32_t(rect->bottom) > height)
            return DDERR_INVALIDPARAMS;
        // Rows above the rectangle plus pixels before its left edge: at two bytes a pixel and 640
        // unpadded pixels a row, top 2 and left 10 give 2 * 1280 + 20 = 2580.
        offset = size_t(rect->top) * pitch + rowBytes(format, uint32_t(rect->left));
    }
    // The whole buffer is read even for a rectangle, because Unlock writes the whole buffer back.
    std::vector<uint32_t> argb = display_->readBackBuffer();
    locked_.assign(pitch * height, 0);
    for (uint32_t y = 0; y < height; ++y)
        rowFromArgb(format, &argb[size_t(y) * width], &locked_[y * pitch], width);
    describe(*desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = locked_.data() + offset;
    lockedReadOnly_ = flags & DDLOCK_READONLY;
    return DD_OK;
}

HRESULT GlBackBuffer::Unlock(RECT*) {
    if (locked_.empty())
        return DDERR_NOTLOCKED;
    // A read-only lock skips the write-back, so changes made to its pixels are dropped.
    if (!lockedReadOnly_) {
        const DDPIXELFORMAT& format = display_->backBufferFormat();
        uint32_t width = uint32_t(display_->width()), height = uint32_t(display_->height());
        size_t pitch = rowBytes(format, width);
        std::vector<uint32_t> argb(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y)
            rowToArgb(format, &locked_[y * pitch], &argb[size_t(y) * width], width);
        display_->writeBackBuffer(argb);
    }
    // Emptying the copy marks the surface as unlocked and ends the life of the pointer Lock gave
    // out.
    locked_.clear();
    return DD_OK;
}

HRESULT GlBackBuffer::IsLost() {
    display_->displayStatus();
    return display_->surfacesLost() ? DDERR_SURFACELOST : DD_OK;
}

HRESULT GlBackBuffer::Restore() {
    return display_->restoreSurfaces();
}
