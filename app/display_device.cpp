/*
 * Owns the single display state: the D3DX context and the interfaces taken from it. A start always
 * runs a stop first, so the same call serves the first creation and a later re-creation. The stop
 * releases the scene, then the interfaces, and sets the released mark that creation insists on.
 * The getters lend their pointers without adding a reference, so callers must not keep them across
 * a stop.
 */
#include "app/display_device.h"

#include <span>

#include "app/app_state.h"
#include "app/display_mode.h"
#include "game/match_scene.h"
#include "platform/win32.h"

namespace {

struct DisplayState {
    ID3DXContext* context = nullptr;
    IDirectDraw7* directDraw = nullptr;
    IDirect3D7* direct3D = nullptr;
    IDirect3DDevice7* device = nullptr;
    IDirectDrawSurface7* renderTarget = nullptr;
    IDirectDrawSurface7* backBuffer = nullptr;
    // Starts at 0 although nothing exists: the first deviceStop runs over empty references.
    int deviceReleased = 0;
};

DisplayState display;

// One set of arguments for the context; D3DX_DEFAULT leaves that choice to D3DX.
struct ContextRequest {
    DWORD flags;
    DWORD colorBits;
    DWORD width;
    DWORD height;
};

// Tried in order: 640x480 is asked for only when 800x600 in 32 bits fails.
constexpr ContextRequest FULL_SCREEN_REQUESTS[] = {
    {D3DX_CONTEXT_FULLSCREEN, 32, 800, 600},
    {D3DX_CONTEXT_FULLSCREEN, D3DX_DEFAULT, 640, 480},
};
constexpr ContextRequest WINDOWED_REQUESTS[] = {
    {0, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT},
};

// Reads the mode at each creation, so a switch takes effect at the next start.
std::span<const ContextRequest> contextRequests() {
    if (fullScreenMode())
        return FULL_SCREEN_REQUESTS;
    return WINDOWED_REQUESTS;
}

// Nulling the pointer makes a second release do nothing.
template <class T> void releaseReference(T*& reference) {
    if (reference)
        reference->Release();
    reference = nullptr;
}

// Lets go in the reverse order of taking, the context last.
void releaseInterfaces() {
    releaseReference(display.backBuffer);
    releaseReference(display.renderTarget);
    releaseReference(display.device);
    releaseReference(display.direct3D);
    releaseReference(display.directDraw);
    releaseReference(display.context);
}

HRESULT createContext(HWND window) {
    HRESULT result = E_FAIL;
    for (const ContextRequest& request : contextRequests()) {
        result = D3DXCreateContextEx(D3DX_DEFAULT, request.flags, window, nullptr,
                                     request.colorBits, 0, D3DX_DEFAULT, 0, 1, request.width,
                                     request.height, refreshRate(), &display.context);
        if (SUCCEEDED(result))
            return result;
    }
    // With every request refused, this is the last one's error.
    return result;
}

HRESULT createDevice(HWND window) {
    // Creating over a live device would overwrite its references and leak them.
    if (display.deviceReleased == 0)
        return E_FAIL;
    HRESULT result = createContext(window);
    if (FAILED(result))
        return result;
    display.directDraw = display.context->GetDD();
    display.direct3D = display.context->GetD3D();
    display.device = display.context->GetD3DDevice();
    bool complete = display.directDraw && display.direct3D && display.device &&
                    SUCCEEDED(display.device->GetRenderTarget(&display.renderTarget)) &&
                    display.renderTarget;
    if (complete)
        display.backBuffer = display.context->GetBackBuffer(0);
    // A partial set is given back whole, so no half-filled state remains.
    if (!complete || !display.backBuffer) {
        releaseInterfaces();
        return E_FAIL;
    }
    // Whole seconds: 12345 ms gives 12.
    lastSecond = static_cast<int>(timeGetTime() * 0.001);
    return setupScene(display.device, window);
}

} // namespace

HRESULT deviceStart(HWND window) {
    if (FAILED(deviceStop()))
        return E_FAIL;
    if (FAILED(createDevice(window)))
        return E_FAIL;
    // Cleared only after full success, which lets the next stop run.
    display.deviceReleased = 0;
    return S_OK;
}

HRESULT deviceStop() {
    if (display.deviceReleased == 1)
        return E_FAIL;
    // The scene goes first, while the device it was set up on still exists.
    releaseScene(display.device);
    releaseInterfaces();
    display.deviceReleased = 1;
    return S_OK;
}

HRESULT restoreSurfaces() {
    // The context test covers the time before the first start, when the mark is still 0.
    if (display.deviceReleased == 1 || !display.context)
        return E_FAIL;
    return display.context->RestoreSurfaces();
}

ID3DXContext* displayContext() {
    return display.context;
}
IDirectDraw7* displayDirectDraw() {
    return display.directDraw;
}
IDirect3D7* displayDirect3D() {
    return display.direct3D;
}
IDirect3DDevice7* displayDevice() {
    return display.device;
}
IDirectDrawSurface7* displayRenderTarget() {
    return display.renderTarget;
}
IDirectDrawSurface7* displayBackBuffer() {
    return display.backBuffer;
}
int displayReleased() {
    return display.deviceReleased;
}
