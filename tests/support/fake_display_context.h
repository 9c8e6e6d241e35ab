// A rendering context made of test doubles, and a D3DXCreateContextEx that makes them: for
// tests of the display device's life cycle and of the statistics overlay without a display.
//
// This header DEFINES D3DXCreateContextEx, replacing the layer's own at link time (it lives
// alone in its file of the layer, so the layer's is then not linked). Include it in exactly one
// file of a test program that uses no real display.
//
// Every context made is kept in `fakeContexts` (never deleted before exit); the context and
// each interface it hands out start with the one reference the context holds itself, so after
// the display device has let go of a context its count is 0 and those of its interfaces 1.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/d3dx.h"
#include "tests/support/fake_direct_draw.h"
#include "tests/support/recording_device.h"

struct ContextRequest {
    DWORD deviceIndex, flags;
    HWND deviceWindow, focusWindow;
    DWORD colorBits, alphaBits, depthBits, stencilBits, backBuffers, width, height, refreshRate;
};

class FakeDirect3D : public IDirect3D7 {
  public:
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    ULONG refCount() const { return references; }

  private:
    ULONG references = 1;
};

class FakeContext : public ID3DXContext {
  public:
    explicit FakeContext(const ContextRequest& request)
        : request(request), backBuffer(directDraw, backBufferDesc()) {
        device.renderTarget = &directDraw.renderTarget;
        device.textureFormats = {FORMAT_A8R8G8B8, FORMAT_R5G6B5};
        backBuffer.dcAvailable = true;
    }

    ContextRequest request;
    FakeDirectDraw directDraw;
    FakeDirect3D direct3D;
    RecordingDevice device;
    FakeSurface backBuffer;
    bool handsOutDevice = true;

    // Presenting answers the queued results first, then S_OK.
    std::vector<HRESULT> presentResults;
    int presents = 0;
    HRESULT restoreResult = DD_OK;
    int restores = 0;

    ULONG refCount() const { return references; }

    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    IDirectDraw7* GetDD() override {
        directDraw.AddRef();
        return &directDraw;
    }
    IDirect3D7* GetD3D() override {
        direct3D.AddRef();
        return &direct3D;
    }
    IDirect3DDevice7* GetD3DDevice() override {
        if (!handsOutDevice)
            return nullptr;
        device.AddRef();
        return &device;
    }
    IDirectDrawSurface7* GetBackBuffer(DWORD which) override {
        if (which != 0)
            return nullptr;
        backBuffer.AddRef();
        return &backBuffer;
    }
    HRESULT RestoreSurfaces() override {
        ++restores;
        return restoreResult;
    }
    HRESULT UpdateFrame(DWORD) override {
        ++presents;
        if (presentResults.empty())
            return S_OK;
        HRESULT result = presentResults.front();
        presentResults.erase(presentResults.begin());
        return result;
    }

  private:
    static DDSURFACEDESC2 backBufferDesc() {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        desc.dwWidth = 800;
        desc.dwHeight = 600;
        desc.ddpfPixelFormat = FORMAT_A8R8G8B8;
        desc.ddsCaps.dwCaps = DDSCAPS_BACKBUFFER;
        return desc;
    }

    ULONG references = 1;
};

inline std::vector<ContextRequest> contextRequests;
inline std::vector<std::unique_ptr<FakeContext>> fakeContexts;
// Requests for which this answers true fail with failedContextResult.
inline std::function<bool(const ContextRequest&)> contextFails;
inline HRESULT failedContextResult = D3DXERR_INITFAILED;
// Called on each context before it is handed out.
inline std::function<void(FakeContext&)> prepareContext;

HRESULT WINAPI D3DXCreateContextEx(DWORD deviceIndex, DWORD flags, HWND deviceWindow,
                                   HWND focusWindow, DWORD colorBits, DWORD alphaBits,
                                   DWORD depthBits, DWORD stencilBits, DWORD backBuffers,
                                   DWORD width, DWORD height, DWORD refreshRate,
                                   ID3DXContext** context) {
    ContextRequest request = {deviceIndex, flags,     deviceWindow, focusWindow,
                              colorBits,   alphaBits, depthBits,    stencilBits,
                              backBuffers, width,     height,       refreshRate};
    contextRequests.push_back(request);
    *context = nullptr;
    if (contextFails && contextFails(request))
        return failedContextResult;
    fakeContexts.push_back(std::make_unique<FakeContext>(request));
    if (prepareContext)
        prepareContext(*fakeContexts.back());
    *context = fakeContexts.back().get();
    return S_OK;
}
