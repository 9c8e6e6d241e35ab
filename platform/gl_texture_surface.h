// Inside the layer: a texture surface. Its pixels live in system memory in the surface's own
// format; an OpenGL texture copy is refreshed before a draw whenever they have changed.
#pragma once

#include <memory>
#include <vector>

#include "platform/com_object.h"
#include "platform/gdi_object.h"
#include "platform/gl_display.h"
#include "platform/pixel_format.h"

struct TextureSampling {
    GLint minFilter = GL_NEAREST;
    GLint magFilter = GL_NEAREST;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
    bool operator==(const TextureSampling&) const = default;
};

class GlTextureSurface : public ComObject<IDirectDrawSurface7> {
  public:
    GlTextureSurface(std::shared_ptr<GlDisplay> display, IDirectDraw7* directDraw, uint32_t width,
                     uint32_t height, const DDPIXELFORMAT& format, DWORD caps, DWORD caps2,
                     std::vector<uint8_t> pixels);
    ~GlTextureSurface() override;

    HRESULT GetDC(HDC* dc) override;
    HRESULT ReleaseDC(HDC dc) override;
    HRESULT GetDDInterface(LPVOID* directDraw) override;
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
    HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) override;
    HRESULT Unlock(RECT* rect) override;
    HRESULT IsLost() override { return DD_OK; }
    HRESULT Restore() override { return DD_OK; }

    // Binds the texture for drawing with the display it belongs to, uploading changed pixels.
    bool bindForDraw(GlDisplay& display, const TextureSampling& sampling);

  private:
    void upload();
    void describe(DDSURFACEDESC2& desc) const;
    size_t pitch() const { return rowBytes(format_, width_); }
    // The pixels as 0xAARRGGBB, rows top-down, and back.
    std::vector<uint32_t> toArgb() const;
    void fromArgb(const std::vector<uint32_t>& argb);

    std::shared_ptr<GlDisplay> display_;
    IDirectDraw7* directDraw_;
    uint32_t width_;
    uint32_t height_;
    DDPIXELFORMAT format_;
    DWORD caps_;
    DWORD caps2_;
    std::vector<uint8_t> pixels_;
    GLuint texture_ = 0;
    bool changed_ = true;
    TextureSampling sampling_;
    bool locked_ = false;
    bool lockedReadOnly_ = false;
    class TextureDc;
    std::unique_ptr<TextureDc> dc_;
};
