/*
 * Creates texture surfaces and reports memory and refresh rate for one display. CreateSurface
 * checks a request in stages, first its flags and kind, then its size, then its format, and
 * allocates only when all have passed. The device limits and offered formats it checks against
 * come partly from the display and partly from the shared test settings, read afresh on each call.
 * The pixel storage is moved into the new surface, which also receives the display and this
 * object.
 */
#include "platform/ddraw_object.h"

#include <algorithm>
#include <bit>
#include <new>

#include "platform/d3d.h"
#include "platform/display_test_settings.h"
#include "platform/gl_texture_surface.h"
#include "platform/pixel_format.h"

bool textureSizeAllowed(uint32_t width, uint32_t height, DWORD textureCaps, int maxSide) {
    if (width < 1 || height < 1 || width > uint32_t(maxSide) || height > uint32_t(maxSide))
        return false;
    // A power of two has exactly one bit set: 128 by 64 passes and 96 by 64 does not. With
    // D3DPTEXTURECAPS_SQUAREONLY as well, 128 by 64 fails the last test.
    if ((textureCaps & D3DPTEXTURECAPS_POW2) &&
        (!std::has_single_bit(width) || !std::has_single_bit(height)))
        return false;
    return !(textureCaps & D3DPTEXTURECAPS_SQUAREONLY) || width == height;
}

namespace {

// Compares by samePixelFormat against the list in force now, which the test settings may have
// replaced.
bool offered(const DDPIXELFORMAT& format) {
    const std::vector<DDPIXELFORMAT>& formats = offeredTextureFormats();
    return std::any_of(formats.begin(), formats.end(),
                       [&](const DDPIXELFORMAT& f) { return samePixelFormat(f, format); });
}

} // namespace

HRESULT DirectDrawObject::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                        IUnknown* outer) {
    // The output pointer is checked first because it is set to null before the other checks, so
    // later failures leave null in it.
    if (!surface)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (!desc || outer)
        return DDERR_INVALIDPARAMS;
    DWORD needed = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    DWORD caps = desc->ddsCaps.dwCaps;
    // Only textures are made here; the back buffer comes with the context.
    if ((desc->dwFlags & needed) != needed || !(caps & DDSCAPS_TEXTURE) ||
        (caps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_BACKBUFFER)))
        return DDERR_INVALIDPARAMS;
    if (!textureSizeAllowed(desc->dwWidth, desc->dwHeight, displayTestSettings().textureCaps,
                            display_->maxTextureSide()))
        return DDERR_INVALIDPARAMS;
    // A request without a pixel format takes the back buffer's, which must then pass the same
    // checks as a stated one.
    DDPIXELFORMAT format =
        (desc->dwFlags & DDSD_PIXELFORMAT) ? desc->ddpfPixelFormat : display_->backBufferFormat();
    // The size field is set here, so the stored format does not depend on what the caller put
    // there.
    format.dwSize = sizeof(DDPIXELFORMAT);
    if (!isSupportedFormat(format) || !offered(format) ||
        (isCompressed(format) && !display_->hasCompressedTextures()))
        return DDERR_INVALIDPIXELFORMAT;
    std::vector<uint8_t> pixels;
    try {
        // The texture starts with every byte zero. Row size and row count both come from the
        // format, so the byte total need not be width times height times a pixel size.
        pixels.assign(rowBytes(format, desc->dwWidth) * rowCount(format, desc->dwHeight), 0);
    } catch (const std::bad_alloc&) {
        // Running out of memory for the pixels becomes a result code, as callers of this interface
        // expect no exception.
        return DDERR_OUTOFMEMORY;
    }
    // A texture not asked for in system memory is recorded as being in video memory.
    if (!(caps & DDSCAPS_SYSTEMMEMORY))
        caps |= DDSCAPS_VIDEOMEMORY;
    *surface = new GlTextureSurface(display_, this, desc->dwWidth, desc->dwHeight, format, caps,
                                    desc->ddsCaps.dwCaps2, std::move(pixels));
    return DD_OK;
}

HRESULT DirectDrawObject::GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) {
    if (!caps || (!total && !free))
        return DDERR_INVALIDPARAMS;
    // The figures are 32-bit: larger memories read as the largest figure.
    uint64_t all = std::min<uint64_t>(display_->videoMemory(), 0xFFFFFFFFu);
    // Held bytes are capped at the total so that the subtraction below cannot wrap round. With 6
    // GiB of memory and 1 GiB of textures, total reads 0xFFFFFFFF and free 0xBFFFFFFF.
    uint64_t held = std::min(all, display_->textureBytes());
    if (total)
        *total = DWORD(all);
    if (free)
        *free = DWORD(all - held);
    return DD_OK;
}

HRESULT DirectDrawObject::GetMonitorFrequency(DWORD* frequency) {
    if (!frequency)
        return DDERR_INVALIDPARAMS;
    *frequency = display_->presentationRate();
    return DD_OK;
}
