// A DirectDraw object whose surfaces live in memory, for code that makes textures through a
// device's render target (the kit's texture loader, the bitmap loader) without a display.
//
// Set a RecordingDevice's renderTarget to `renderTarget`: its GetDDInterface hands out this
// object. CreateSurface keeps every surface it makes in `surfaces`, in order; surfaces are
// reference counted but never deleted before the FakeDirectDraw, so a test can read a
// released surface's count. The test owns the FakeDirectDraw (stack or member).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ddraw.h"
#include "platform/pixel_format.h"

class FakeDirectDraw;

class FakeSurface : public IDirectDrawSurface7 {
  public:
    FakeSurface(FakeDirectDraw& owner, const DDSURFACEDESC2& desc);
    ~FakeSurface() override = default;

    DDSURFACEDESC2 desc;         // as created: size, caps, pixel format
    std::vector<uint8_t> pixels; // rows of width × bytes per pixel
    // GetDC hands out a memory DC while set; otherwise it answers DDERR_CANTCREATEDC.
    bool dcAvailable = false;
    int dcsHandedOut = 0;
    int dcsReleased = 0;

    ULONG refCount() const { return references; }
    // The 32-bit pixel at (x, y) as stored (0xAARRGGBB for the A8R8G8B8 format).
    uint32_t pixel32(int x, int y) const;

    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT GetDDInterface(LPVOID* directDraw) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* out) override;
    HRESULT Lock(RECT*, DDSURFACEDESC2* out, DWORD, HANDLE) override;
    HRESULT Unlock(RECT*) override { return DD_OK; }
    HRESULT IsLost() override { return DD_OK; }
    HRESULT Restore() override { return DD_OK; }

  private:
    FakeDirectDraw& owner;
    ULONG references = 1;
    HDC handedOut = nullptr;
};

class FakeDirectDraw : public IDirectDraw7 {
  public:
    FakeDirectDraw();
    ~FakeDirectDraw() override = default;

    FakeSurface renderTarget;
    std::vector<std::unique_ptr<FakeSurface>> surfaces;

    // Answers of the three calls.
    HRESULT createResult = DD_OK;
    HRESULT memoryResult = DD_OK;
    DWORD totalMemory = 16000000;
    DWORD freeMemory = 12000000;
    HRESULT cooperativeLevel = DD_OK;
    int memoryQueries = 0;

    ULONG refCount() const { return references; }

    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                          IUnknown* outer) override;
    HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) override;
    HRESULT TestCooperativeLevel() override { return cooperativeLevel; }
    HRESULT GetMonitorFrequency(DWORD* frequency) override {
        *frequency = 0;
        return DD_OK;
    }

  private:
    ULONG references = 1;
};
