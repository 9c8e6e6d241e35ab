// Inside the layer: the back buffer surface of a rendering context, the device's render
// target. Its DC draws straight onto it; locking reads it into memory and writes it back.
#pragma once

#include <memory>
#include <vector>

#include "platform/com_object.h"
#include "platform/gl_display.h"

class GlBackBuffer : public ComObject<IDirectDrawSurface7> {
  public:
    GlBackBuffer(std::shared_ptr<GlDisplay> display, IDirectDraw7* directDraw);
    ~GlBackBuffer() override;

    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT GetDDInterface(LPVOID* directDraw) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT IsLost() override;
    HRESULT Restore() override;

  private:
    void describe(DDSURFACEDESC2& desc) const;

    std::shared_ptr<GlDisplay> display_;
    IDirectDraw7* directDraw_;
    class BackBufferDc;
    std::unique_ptr<BackBufferDc> dc_;
    // While locked: the pixels in the back buffer's format.
    std::vector<uint8_t> locked_;
    bool lockedReadOnly_ = false;
};
