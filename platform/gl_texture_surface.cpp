/*
 * Lets callers edit a texture's pixels through Lock or a DC and brings the OpenGL copy up to date
 * lazily. Unlock after a writable lock, and ReleaseDC, only set changed_; the next bindForDraw
 * uploads. A lock and a DC exclude each other, so there is one editor at a time. Draws the display
 * still holds are flushed before editing begins, because a later upload replaces the contents of
 * the same OpenGL texture.
 */
#include "platform/gl_texture_surface.h"

#include "platform/gdi_blend.h"
#include "platform/held_objects.h"
#include "platform/surface_desc.h"

// The surface's DC: a 32-bit copy of its pixels, written back when the DC is released.
class GlTextureSurface::TextureDc : public GdiDeviceContext {
  public:
    TextureDc() { font = stockSystemFont(); }
    GdiBitmap* target() override { return &bitmap; }
    void drawImage(int x, int y, const GdiBitmap& image) override {
        blendImage(bitmap, x, y, image);
    }
    GdiBitmap bitmap;
};

namespace {

GLenum compressedFormat(DWORD fourCc) {
    switch (fourCc) {
    case FOURCC_DXT1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case FOURCC_DXT3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

} // namespace

// The pixels must already fill the whole surface in the given format, since uploads and
// conversions read every row. Their size stays fixed afterwards, so the destructor takes off
// exactly the bytes added here.
GlTextureSurface::GlTextureSurface(std::shared_ptr<GlDisplay> display, IDirectDraw7* directDraw,
                                   uint32_t width, uint32_t height, const DDPIXELFORMAT& format,
                                   DWORD caps, DWORD caps2, std::vector<uint8_t> pixels)
    : display_(std::move(display)), directDraw_(directDraw), width_(width), height_(height),
      format_(format), caps_(caps), caps2_(caps2), pixels_(std::move(pixels)) {
    directDraw_->AddRef();
    display_->addTextureBytes(int64_t(pixels_.size()));
    ++heldObjectCounts().textureSurfaces;
}

GlTextureSurface::~GlTextureSurface() {
    // Held draws may be textured with it.
    display_->drawHeld();
    display_->addTextureBytes(-int64_t(pixels_.size()));
    --heldObjectCounts().textureSurfaces;
    // A texture that cannot be deleted here went with its context.
    if (texture_)
        --heldObjectCounts().glTextures;
    if (texture_ && display_->makeCurrent()) {
        // The cache must drop the name before it is deleted and can be reused.
        display_->state().forgetTexture(texture_);
        glDeleteTextures(1, &texture_);
    }
    directDraw_->Release();
}

// For uncompressed formats only: it steps one pixel row at a time, while compressed data lies in
// rows of blocks. GetDC and upload both check for that first.
std::vector<uint32_t> GlTextureSurface::toArgb() const {
    std::vector<uint32_t> argb(size_t(width_) * height_);
    for (uint32_t y = 0; y < height_; ++y)
        rowToArgb(format_, &pixels_[y * pitch()], &argb[size_t(y) * width_], width_);
    return argb;
}

void GlTextureSurface::fromArgb(const std::vector<uint32_t>& argb) {
    for (uint32_t y = 0; y < height_; ++y)
        rowFromArgb(format_, &argb[size_t(y) * width_], &pixels_[y * pitch()], width_);
    changed_ = true;
}

// The output handle is cleared before the later checks, so a refused call leaves null in it. The
// caller paints on a converted copy; pixels_ stays as it was until ReleaseDC.
HRESULT GlTextureSurface::GetDC(HDC* dc) {
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    if (isCompressed(format_))
        return DDERR_CANTCREATEDC;
    if (locked_ || dc_)
        return DDERR_SURFACEBUSY;
    display_->drawHeld();
    // While dc_ is set it also marks the surface busy for Lock and for a second GetDC.
    dc_ = std::make_unique<TextureDc>();
    dc_->bitmap.width = int(width_);
    dc_->bitmap.height = int(height_);
    dc_->bitmap.pixels = toArgb();
    *dc = handleOf(dc_.get());
    return DD_OK;
}

// Accepts only the handle GetDC gave out. The whole copy is written back, even if nothing was
// painted, and the handle is dead once dc_ is reset.
HRESULT GlTextureSurface::ReleaseDC(HDC dc) {
    if (!dc_ || dc != handleOf(dc_.get()))
        return DDERR_INVALIDPARAMS;
    fromArgb(dc_->bitmap.pixels);
    dc_.reset();
    return DD_OK;
}

// The caller receives a reference of its own and has to release it.
HRESULT GlTextureSurface::GetDDInterface(LPVOID* directDraw) {
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    directDraw_->AddRef();
    *directDraw = directDraw_;
    return DD_OK;
}

void GlTextureSurface::describe(DDSURFACEDESC2& desc) const {
    describeSurface(desc, width_, height_, format_, caps_, caps2_);
}

HRESULT GlTextureSurface::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    describe(*desc);
    return DD_OK;
}

// Hands out a pointer into pixels_ itself, not a copy. A null rect means the whole surface, at
// offset 0. In a 32-bit surface 64 pixels wide the pitch is 256, so a rect starting at left 8, top
// 4 begins at 4 * 256 + 32 = 1056 bytes.
HRESULT GlTextureSurface::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    if (locked_ || dc_)
        return DDERR_SURFACEBUSY;
    size_t offset = 0;
    if (rect) {
        // Right and bottom are exclusive, so they may equal the surface's size, and an empty rect
        // is refused. The casts to unsigned come after the tests that rule out negative values.
        bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right &&
                      rect->top < rect->bottom && uint32_t(rect->right) <= width_ &&
                      uint32_t(rect->bottom) <= height_;
        // Compressed data can only be addressed by whole 4x4 blocks. Left and top alone decide the
        // offset, so only they are tested.
        bool blockAligned = !isCompressed(format_) || (rect->left % 4 == 0 && rect->top % 4 == 0);
        if (!inside || !blockAligned)
            return DDERR_INVALIDPARAMS;
        offset = rowCount(format_, uint32_t(rect->top)) * pitch() +
                 rowBytes(format_, uint32_t(rect->left));
    }
    // Held draws are textured with the pixels as they are now.
    if (!(flags & DDLOCK_READONLY))
        display_->drawHeld();
    describe(*desc);
    desc->dwFlags |= DDSD_LPSURFACE;
    desc->lpSurface = pixels_.data() + offset;
    locked_ = true;
    lockedReadOnly_ = flags & DDLOCK_READONLY;
    return DD_OK;
}

HRESULT GlTextureSurface::Unlock(RECT*) {
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    // A read-only lock leaves changed_ alone instead of clearing it, so an earlier edit still
    // waiting for upload is not lost.
    if (!lockedReadOnly_)
        changed_ = true;
    return DD_OK;
}

void GlTextureSurface::upload() {
    bool first = texture_ == 0;
    if (first) {
        glGenTextures(1, &texture_);
        ++heldObjectCounts().glTextures;
        display_->state().bindTexture(texture_);
        // Only level 0 is ever supplied; without this limit a mipmapping filter would find the
        // texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // The filters are sent because OpenGL's own initial ones differ from these defaults. The
        // wrap modes are not, as GL_REPEAT is already the initial value.
        sampling_ = TextureSampling{};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling_.minFilter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling_.magFilter);
    } else {
        display_->state().bindTexture(texture_);
    }
    GLsizei w = GLsizei(width_), h = GLsizei(height_);
    if (isCompressed(format_)) {
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, compressedFormat(format_.dwFourCC), w, h, 0,
                               GLsizei(pixels_.size()), pixels_.data());
    } else {
        // With GL_BGRA and the reversed packed type, each word is read as 0xAARRGGBB whatever the
        // machine's byte order.
        std::vector<uint32_t> argb = toArgb();
        // The first upload allocates the storage; later ones refill it, as the size never changes.
        if (first)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         argb.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                            argb.data());
    }
    changed_ = false;
}

bool GlTextureSurface::bindForDraw(GlDisplay& display, const TextureSampling& sampling) {
    // A texture of another display (a context made since) cannot be drawn here.
    if (&display != display_.get())
        return false;
    // Pixels under a lock may be half written, so their upload waits. Until then the previous
    // upload is drawn, or, if there was none, the next test returns false.
    if (changed_ && !locked_)
        upload();
    if (!texture_)
        return false;
    display_->state().bindTexture(texture_);
    // OpenGL keeps these parameters per texture, so sampling_ is compared per surface, and the
    // texture must be bound before they are set.
    if (sampling.minFilter != sampling_.minFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling.minFilter);
    if (sampling.magFilter != sampling_.magFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.magFilter);
    if (sampling.wrapS != sampling_.wrapS)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampling.wrapS);
    if (sampling.wrapT != sampling_.wrapT)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampling.wrapT);
    sampling_ = sampling;
    return true;
}
