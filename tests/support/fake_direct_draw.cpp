/*
 * Implements memory-backed surfaces and the object that makes them. A surface's byte vector is
 * sized once, from the description given at construction, and Lock and pixel32 both address that
 * storage. CreateSurface appends to a list that owns the surfaces, so the pointers it hands out
 * are borrowed and Release only lowers a count. Tests steer the answers beforehand through plain
 * fields such as createResult and dcAvailable.
 */
#include "tests/support/fake_direct_draw.h"

#include <cstring>

#include "platform/gdi.h"

namespace {

DDSURFACEDESC2 renderTargetDesc() {
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwWidth = 800;
    desc.dwHeight = 600;
    desc.ddpfPixelFormat = FORMAT_A8R8G8B8;
    desc.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_BACKBUFFER;
    return desc;
}

// Rounds the bits up to whole bytes, so 15 bits give (15 + 7) / 8 = 2; a bit count of 0 falls back
// to 4 bytes.
size_t bytesPerPixel(const DDSURFACEDESC2& desc) {
    DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
    return bits ? (bits + 7) / 8 : 4;
}

} // namespace

FakeSurface::FakeSurface(FakeDirectDraw& owner, const DDSURFACEDESC2& desc)
    : desc(desc), pixels(size_t(desc.dwWidth) * desc.dwHeight * bytesPerPixel(desc)), owner(owner) {
}

// Valid only for 4-byte pixels and coordinates inside the surface, as nothing is checked. At width
// 800, pixel (2, 1) starts at byte (800 + 2) * 4 = 3208.
uint32_t FakeSurface::pixel32(int x, int y) const {
    uint32_t value = 0;
    std::memcpy(&value, &pixels[(size_t(y) * desc.dwWidth + x) * 4], 4);
    return value;
}

HRESULT FakeSurface::GetDC(HDC* dc) {
    if (!dc)
        return DDERR_INVALIDPARAMS;
    *dc = nullptr;
    // Only one DC may be out at a time: until ReleaseDC clears handedOut, a second request is
    // refused.
    if (!dcAvailable || handedOut)
        return DDERR_CANTCREATEDC;
    handedOut = CreateCompatibleDC(nullptr);
    *dc = handedOut;
    ++dcsHandedOut;
    return DD_OK;
}

HRESULT FakeSurface::ReleaseDC(HDC dc) {
    if (!handedOut || dc != handedOut)
        return DDERR_INVALIDPARAMS;
    DeleteDC(handedOut);
    handedOut = nullptr;
    ++dcsReleased;
    return DD_OK;
}

HRESULT FakeSurface::GetDDInterface(LPVOID* directDraw) {
    if (!directDraw)
        return DDERR_INVALIDPARAMS;
    owner.AddRef();
    *directDraw = static_cast<IDirectDraw7*>(&owner);
    return DD_OK;
}

HRESULT FakeSurface::GetSurfaceDesc(DDSURFACEDESC2* out) {
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = desc;
    return DD_OK;
}

HRESULT FakeSurface::Lock(RECT*, DDSURFACEDESC2* out, DWORD, HANDLE) {
    if (!out)
        return DDERR_INVALIDPARAMS;
    *out = desc;
    // Pitch and pointer go only into the caller's copy; the stored description stays as created.
    out->lPitch = LONG(desc.dwWidth * bytesPerPixel(desc));
    out->lpSurface = pixels.data();
    return DD_OK;
}

FakeDirectDraw::FakeDirectDraw() : renderTarget(*this, renderTargetDesc()) {}

HRESULT FakeDirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                      IUnknown*) {
    if (!desc || !surface)
        return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (FAILED(createResult))
        return createResult;
    // Each surface has its own heap block, so pointers already handed out stay valid when the
    // vector grows.
    surfaces.push_back(std::make_unique<FakeSurface>(*this, *desc));
    *surface = surfaces.back().get();
    return DD_OK;
}

HRESULT FakeDirectDraw::GetAvailableVidMem(DDSCAPS2*, DWORD* total, DWORD* free) {
    ++memoryQueries;
    if (FAILED(memoryResult))
        return memoryResult;
    *total = totalMemory;
    *free = freeMemory;
    return DD_OK;
}
