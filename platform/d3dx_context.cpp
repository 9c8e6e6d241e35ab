// The kit's rendering context: the display, with its DirectDraw object, Direct3D object,
// device and back buffer, made from the thirteen creation arguments.
#include "platform/d3dx.h"
#include "platform/d3dx_init.h"
#include "platform/ddraw_object.h"
#include "platform/display_test_settings.h"
#include "platform/gl_back_buffer.h"
#include "platform/gl_device.h"
#include "platform/window_internal.h"

namespace {

// Needs no methods of its own beyond the inherited counting.
class Direct3DObject : public ComObject<IDirect3D7> {};

class D3DXContext : public ComObject<ID3DXContext> {
  public:
    // Members are initialised in the order of their declaration, so directDraw_ exists before the
    // back buffer takes it, and backBuffer_ before the device does. Keep that order when adding
    // members.
    explicit D3DXContext(std::shared_ptr<GlDisplay> display)
        : display_(std::move(display)), directDraw_(new DirectDrawObject(display_)),
          direct3D_(new Direct3DObject), backBuffer_(new GlBackBuffer(display_, directDraw_)),
          device_(new GlDevice(display_, backBuffer_)) {}

    // Gives up the context's own references in reverse order of creation. An object whose added
    // reference a caller still holds outlives the context; display_ goes after this body.
    ~D3DXContext() override {
        releaseAndClear(device_);
        releaseAndClear(backBuffer_);
        releaseAndClear(direct3D_);
        releaseAndClear(directDraw_);
    }

    IDirectDraw7* GetDD() override { return added(directDraw_); }
    IDirect3D7* GetD3D() override { return added(direct3D_); }
    IDirect3DDevice7* GetD3DDevice() override { return added(device_); }
    IDirectDrawSurface7* GetBackBuffer(DWORD which) override {
        return which == 0 ? added(backBuffer_) : nullptr;
    }
    HRESULT RestoreSurfaces() override { return display_->restoreSurfaces(); }
    HRESULT UpdateFrame(DWORD) override { return display_->present(); }

  private:
    // Adds the caller's reference, which the caller must release; held must not be null.
    template <class Interface> static Interface* added(Interface* held) {
        held->AddRef();
        return held;
    }

    std::shared_ptr<GlDisplay> display_;
    IDirectDraw7* directDraw_;
    IDirect3D7* direct3D_;
    IDirectDrawSurface7* backBuffer_;
    IDirect3DDevice7* device_;
};

// Colour bits for the back buffer; 0 when the depth cannot be had.
int colorBitsFor(bool fullScreen, DWORD requested) {
    // A window ignores the requested depth. In full screen the default means 16 bits, and a depth
    // such as 8 gives 0, which the creation function rejects.
    if (!fullScreen)
        return 32;
    switch (requested) {
    case D3DX_DEFAULT:
    case 16:
        return 16;
    case 24:
    case 32:
        return 32;
    default:
        return 0;
    }
}

} // namespace

HRESULT WINAPI D3DXCreateContextEx(DWORD deviceIndex, DWORD flags, HWND deviceWindow,
                                   HWND focusWindow, DWORD colorBits, DWORD, DWORD depthBits,
                                   DWORD stencilBits, DWORD, DWORD width, DWORD height,
                                   DWORD refreshRate, ID3DXContext** context) {
    // The two unnamed arguments, alpha bits and back buffer count, have no effect. Once this check
    // passes, the output is cleared, so a later failure leaves it null.
    if (!context)
        return D3DXERR_NULLPOINTER;
    *context = nullptr;
    if (!d3dxStarted())
        return D3DXERR_NOTINITIALIZED;
    if (deviceIndex != D3DX_DEFAULT && deviceIndex != 0)
        return D3DXERR_INVALIDDEVICE;
    DisplayRequest request;
    request.window = deviceWindow ? deviceWindow : focusWindow;
    request.fullScreen = flags & D3DX_CONTEXT_FULLSCREEN;
    request.colorBits = colorBitsFor(request.fullScreen, colorBits);
    // D3DX_DEFAULT is not zero, so it too asks for a depth buffer.
    request.depthBuffer = depthBits != 0;
    request.refreshRate = refreshRate;
    // D3DX_DEFAULT is the largest DWORD and would fail the upper limits, hence its separate test.
    if (!sdlWindowOf(request.window) || request.colorBits == 0 ||
        (depthBits != D3DX_DEFAULT && depthBits > 32) ||
        (stencilBits != D3DX_DEFAULT && stencilBits > 8))
        return DDERR_INVALIDPARAMS;
    // Only full screen reads the width and height arguments into the request.
    if (request.fullScreen) {
        SDL_DisplayMode desktop;
        // SDL reports failure as a negative index; the first display then stands in.
        int display = SDL_GetWindowDisplayIndex(sdlWindowOf(request.window));
        if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) != 0)
            return D3DXERR_INITFAILED;
        request.width = width == D3DX_DEFAULT ? desktop.w : int(width);
        request.height = height == D3DX_DEFAULT ? desktop.h : int(height);
        // A DWORD too large for int, such as 0x80000000, turns negative and is caught here.
        if (width == 0 || height == 0 || request.width < 1 || request.height < 1)
            return DDERR_INVALIDPARAMS;
    }
    // The test hook runs before the display is made, so a forced failure has nothing to undo. It
    // gets the sizes as passed, D3DX_DEFAULT included.
    const auto& failCreation = displayTestSettings().failCreation;
    if (failCreation && failCreation(flags, width, height))
        return D3DXERR_INITFAILED;
    HRESULT result = DD_OK;
    std::shared_ptr<GlDisplay> display = GlDisplay::create(request, result);
    if (!display)
        return result;
    *context = new D3DXContext(std::move(display));
    return S_OK;
}
