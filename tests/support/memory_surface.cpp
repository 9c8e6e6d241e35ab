/*
 * Implements texture surfaces that store pixels in their own format and convert to 32-bit ARGB
 * only on demand. MemoryDirectDraw checks a request and creates the surface, which then keeps its
 * maker referenced until it deletes itself. Lock exposes the stored bytes directly, while GetDC
 * works on a converted copy that ReleaseDC converts back. The two kinds of access exclude each
 * other, tracked by locked_ and dc_.
 */
#include "tests/support/memory_surface.h"

#include <bit>

#include "platform/d3d.h"
#include "platform/gdi_blend.h"
#include "platform/gdi_object.h"
#include "platform/pixel_format.h"
#include "platform/surface_desc.h"

// The surface's DC: a 32-bit copy of its pixels.
struct MemorySurface::SurfaceDc : GdiDeviceContext {
    GdiBitmap picture;
    GdiBitmap* target() override { return &picture; }
    // Drawing blends into the copy, so the surface's own bytes stay unchanged until ReleaseDC.
    void drawImage(int x, int y, const GdiBitmap& image) override {
        blendImage(picture, x, y, image);
    }
};

HRESULT MemoryDirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                        IUnknown* outer) {
    if (!surface)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    // All four flags must be set, because the checks below read the fields they vouch for.
    DWORD needed = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    if (!desc || outer || (desc->dwFlags & needed) != needed ||
        !(desc->ddsCaps.dwCaps & DDSCAPS_TEXTURE))
        return DDERR_INVALIDPARAMS;
    DWORD w = desc->dwWidth, h = desc->dwHeight;
    // Zero sides are refused first. With the power-of-two cap 48 x 64 fails, as 48 has two bits
    // set; 256 x 128 passes that test but fails the square one.
    if (w < 1 || h < 1 || w > maxSide || h > maxSide ||
        ((textureCaps & D3DPTEXTURECAPS_POW2) &&
         !(std::has_single_bit(w) && std::has_single_bit(h))) ||
        ((textureCaps & D3DPTEXTURECAPS_SQUAREONLY) && w != h))
        return DDERR_INVALIDPARAMS;
    if (!isSupportedFormat(desc->ddpfPixelFormat))
        return DDERR_INVALIDPIXELFORMAT;
    *surface = new MemorySurface(*this, w, h, desc->ddpfPixelFormat, desc->ddsCaps.dwCaps);
    ++surfacesMade;
    return DD_OK;
}

MemorySurface::MemorySurface(MemoryDirectDraw& owner, DWORD width, DWORD height,
                             const DDPIXELFORMAT& format, DWORD caps)
    : owner_(owner), width_(width), height_(height), format_(format), caps_(caps),
      pixels_(rowBytes(format, width) * rowCount(format, height)) {
    // Paired with the Release in the destructor, so the owner's count shows how many surfaces are
    // still alive.
    owner_.AddRef();
}

MemorySurface::~MemorySurface() {
    owner_.Release();
}

ULONG MemorySurface::Release() {
    // The count is kept in a local because the member is gone after the delete.
    ULONG left = --references;
    if (left == 0)
        delete this;
    return left;
}

size_t MemorySurface::pitch() const {
    return rowBytes(format_, width_);
}

uint32_t MemorySurface::pixel(DWORD x, DWORD y) const {
    // Conversion works on rows, so the whole row is converted to read one pixel; x and y must lie
    // inside the surface.
    std::vector<uint32_t> row(width_);
    rowToArgb(format_, &pixels_[y * pitch()], row.data(), width_);
    return row[x];
}

HRESULT MemorySurface::GetDC(HDC* dc) {
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (isCompressed(format_))
        return DDERR_CANTCREATEDC;
    // A lock and a DC would each change the pixels without the other seeing it, and ReleaseDC
    // would overwrite whatever was written through a lock meanwhile.
    if (locked_ || dc_)
        return DDERR_SURFACEBUSY;
    dc_ = std::make_unique<SurfaceDc>();
    dc_->picture.width = int(width_);
    dc_->picture.height = int(height_);
    dc_->picture.pixels.resize(size_t(width_) * height_);
    for (DWORD y = 0; y < height_; ++y)
        rowToArgb(format_, &pixels_[y * pitch()], &dc_->picture.pixels[size_t(y) * width_], width_);
    *dc = handleOf(dc_.get());
    return DD_OK;
}

HRESULT MemorySurface::ReleaseDC(HDC dc) {
    if (!dc_ || dc != handleOf(dc_.get()))
        return DDERR_INVALIDPARAMS;
    // Every row is written back, drawn on or not, and this must happen before the reset destroys
    // the copy.
    for (DWORD y = 0; y < height_; ++y)
        rowFromArgb(format_, &dc_->picture.pixels[size_t(y) * width_], &pixels_[y * pitch()],
                    width_);
    // An empty dc_ also marks the surface as free for the next GetDC or Lock.
    dc_.reset();
    return DD_OK;
}

HRESULT MemorySurface::GetDDInterface(LPVOID* directDraw) {
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    owner_.AddRef();
    *directDraw = static_cast<IDirectDraw7*>(&owner_);
    return DD_OK;
}

void MemorySurface::describe(DDSURFACEDESC2& desc) const {
    describeSurface(desc, width_, height_, format_, caps_, 0);
}

HRESULT MemorySurface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    describe(*desc);
    return DD_OK;
}

HRESULT MemorySurface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD, HANDLE) {
    // Only whole-surface locks are supported, so a rectangle is refused rather than ignored.
    if (!desc || rect)
        return DDERR_INVALIDPARAMS;
    if (locked_ || dc_)
        return DDERR_SURFACEBUSY;
    describe(*desc);
    // GetSurfaceDesc shares describe but gives no pixel pointer; the flag and pointer are added
    // only here, for a locked surface.
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = pixels_.data();
    locked_ = true;
    return DD_OK;
}

HRESULT MemorySurface::Unlock(RECT*) {
    // An unlock without a matching lock is reported as an error, so unbalanced calls show up in
    // tests.
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    return DD_OK;
}
