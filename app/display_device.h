// The display device: the kit's rendering context and the interfaces taken from it.
#pragma once

#include "platform/d3dx.h"

HRESULT deviceStart(HWND window);
HRESULT deviceStop();
HRESULT restoreSurfaces();

ID3DXContext* displayContext();
IDirectDraw7* displayDirectDraw();
IDirect3D7* displayDirect3D();
IDirect3DDevice7* displayDevice();
IDirectDrawSurface7* displayRenderTarget();
IDirectDrawSurface7* displayBackBuffer();
int displayReleased();

// A BMP picture as a 16-bit RGB texture, or null.
IDirectDrawSurface7* loadBitmapTexture(IDirect3DDevice7* device, const char* name);
IDirectDrawSurface7* bitmapToTexture(IDirect3DDevice7* device, HBITMAP bitmap);
HRESULT CALLBACK pickTextureFormat(DDPIXELFORMAT* offered, LPVOID destination);
