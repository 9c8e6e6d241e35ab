// Placeholder until the graphics kit lands.
#include "platform/d3dx.h"

HRESULT WINAPI D3DXInitialize() {
    return S_OK;
}
HRESULT WINAPI D3DXUninitialize() {
    return S_OK;
}
