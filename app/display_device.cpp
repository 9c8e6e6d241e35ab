// Placeholder until the display device lands.
#include "app/display_device.h"

HRESULT deviceStart(HWND) {
    return S_OK;
}
HRESULT deviceStop() {
    return S_OK;
}
HRESULT restoreSurfaces() {
    return E_FAIL;
}

ID3DXContext* displayContext() {
    return nullptr;
}
IDirectDraw7* displayDirectDraw() {
    return nullptr;
}
IDirect3D7* displayDirect3D() {
    return nullptr;
}
IDirect3DDevice7* displayDevice() {
    return nullptr;
}
IDirectDrawSurface7* displayRenderTarget() {
    return nullptr;
}
IDirectDrawSurface7* displayBackBuffer() {
    return nullptr;
}
int displayReleased() {
    return 1;
}

IDirectDrawSurface7* loadBitmapTexture(IDirect3DDevice7*, const char*) {
    return nullptr;
}
IDirectDrawSurface7* bitmapToTexture(IDirect3DDevice7*, HBITMAP) {
    return nullptr;
}
HRESULT CALLBACK pickTextureFormat(DDPIXELFORMAT*, LPVOID) {
    return D3DENUMRET_OK;
}
