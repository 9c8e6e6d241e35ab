// Test doubles of DirectDraw that need no display: a DirectDraw object whose texture
// surfaces keep their pixels in memory, in the surface's own format.
//
// MemoryDirectDraw checks a creation as a device would: textures only, each side from 1 to
// maxSide (powers of two and squares where textureCaps asks for them), a format the layer
// supports. A surface's pixels are exactly its rows and nothing more, so a write past them is
// a fault the address sanitizer reports. Lock hands out the whole surface (no rectangles);
// GetDC hands out a 32-bit copy that ReleaseDC writes back.
//
// Reference counting: MemoryDirectDraw counts but never deletes (the test owns it, like
// RecordingDevice); a MemorySurface deletes itself when its count reaches 0, and holds a
// reference to its DirectDraw object while it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ddraw.h"

class MemoryDirectDraw : public IDirectDraw7 {
  public:
    virtual ~MemoryDirectDraw() = default;

    DWORD maxSide = 2048;
    DWORD textureCaps = 0; // D3DPTEXTURECAPS_POW2, D3DPTEXTURECAPS_SQUAREONLY
    int surfacesMade = 0;
    ULONG refCount() const { return references; }

    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                          IUnknown* outer) override;
    HRESULT GetAvailableVidMem(DDSCAPS2*, DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT TestCooperativeLevel() override { return DD_OK; }
    HRESULT GetMonitorFrequency(DWORD* frequency) override {
        *frequency = 0;
        return DD_OK;
    }

  private:
    ULONG references = 1;
};

class MemorySurface : public IDirectDrawSurface7 {
  public:
    // Made with a count of 1, which its maker releases.
    MemorySurface(MemoryDirectDraw& owner, DWORD width, DWORD height, const DDPIXELFORMAT& format,
                  DWORD caps);

    DWORD width() const { return width_; }
    DWORD height() const { return height_; }
    const DDPIXELFORMAT& format() const { return format_; }
    // The pixel at (x, y) as 0xAARRGGBB (uncompressed formats).
    uint32_t pixel(DWORD x, DWORD y) const;

    ULONG AddRef() override { return ++references; }
    ULONG Release() override;
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT GetDDInterface(LPVOID* directDraw) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT IsLost() override { return DD_OK; }
    HRESULT Restore() override { return DD_OK; }

  private:
    ~MemorySurface();
    void describe(DDSURFACEDESC2& desc) const;
    size_t pitch() const;

    MemoryDirectDraw& owner_;
    DWORD width_;
    DWORD height_;
    DDPIXELFORMAT format_;
    DWORD caps_;
    std::vector<uint8_t> pixels_;
    bool locked_ = false;
    ULONG references = 1;
    struct SurfaceDc;
    std::unique_ptr<SurfaceDc> dc_;
};
