/*
 * Keeps one started flag, set once SDL's video part starts and cleared by D3DXUninitialize, which
 * fails with D3DXERR_NOTINITIALIZED while the flag is unset.
 */
#include <SDL.h>

#include "platform/d3dx.h"
#include "platform/d3dx_init.h"
#include "platform/win32_internal.h"

namespace {

bool started = false;

} // namespace

bool d3dxStarted() {
    return started;
}

HRESULT WINAPI D3DXInitialize() {
    if (!startSdl(SDL_INIT_VIDEO))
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
