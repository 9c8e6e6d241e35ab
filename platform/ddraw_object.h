// Inside the layer: the DirectDraw object of a rendering context. It makes texture surfaces
// and answers for the display's memory and cooperative level.
#pragma once

#include <memory>

#include "platform/com_object.h"
#include "platform/gl_display.h"

class DirectDrawObject : public ComObject<IDirectDraw7> {
  public:
    explicit DirectDrawObject(std::shared_ptr<GlDisplay> display) : display_(std::move(display)) {}

    HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                          IUnknown* outer) override;
    HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) override;
    HRESULT TestCooperativeLevel() override { return display_->testCooperativeLevel(); }
    HRESULT GetMonitorFrequency(DWORD* frequency) override;

  private:
    std::shared_ptr<GlDisplay> display_;
};

// The sizes a texture may have on the device: each side at least 1 and at most maxSide,
// a power of two or square where the device's capabilities say so.
bool textureSizeAllowed(uint32_t width, uint32_t height, DWORD textureCaps, int maxSide);
