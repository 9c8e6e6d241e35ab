#include <SDL.h>

#include "platform/d3dx.h"
#include "platform/d3dx_init.h"

namespace {

bool started = false;

} // namespace

bool d3dxStarted() {
    return started;
}

HRESULT WINAPI D3DXInitialize() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return D3DXERR_STARTUPFAILED;
    started = true;
    return S_OK;
}

HRESULT WINAPI D3DXUninitialize() {
    if (!started)
        return D3DXERR_NOTINITIALIZED;
    started = false;
    return S_OK;
}
