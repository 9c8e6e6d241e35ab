// The Direct3D utility kit: start and stop, the rendering context, textures from files,
// sprites and the matrix and vector operations.
#pragma once

#include "platform/d3d.h"

typedef D3DVECTOR D3DXVECTOR3;
typedef D3DMATRIX D3DXMATRIX;

struct D3DXVECTOR2 {
    float x;
    float y;
};

#define D3DX_DEFAULT ((DWORD)0xFFFFFFFF)
#define D3DX_CONTEXT_FULLSCREEN 0x00000001u
#define D3DX_TEXTURE_NOMIPMAP 0x00000100u

enum D3DX_SURFACEFORMAT {
    D3DX_SF_UNKNOWN = 0,
    D3DX_SF_R8G8B8 = 1,
    D3DX_SF_A8R8G8B8 = 2,
    D3DX_SF_X8R8G8B8 = 3,
    D3DX_SF_R5G6B5 = 4,
    D3DX_SF_R5G5B5 = 5,
    D3DX_SF_A4R4G4B4 = 8,
    D3DX_SF_A1R5G5B5 = 9
};

enum D3DX_FILTERTYPE { D3DX_FT_POINT = 1, D3DX_FT_LINEAR = 2 };

#define D3DXERR_NOMEMORY ((HRESULT)0x88760AE1)
#define D3DXERR_NULLPOINTER ((HRESULT)0x88760AE2)
#define D3DXERR_INVALIDDEVICE ((HRESULT)0x88760AE8)
#define D3DXERR_STARTUPFAILED ((HRESULT)0x88760AFA)
#define D3DXERR_NOTINITIALIZED ((HRESULT)0x88760AEB)
#define D3DXERR_INITFAILED ((HRESULT)0x88760AF3)

HRESULT WINAPI D3DXInitialize();
HRESULT WINAPI D3DXUninitialize();

// The rendering context: it owns the DirectDraw object, the device and the back buffer.
struct ID3DXContext : IUnknown {
    // Each getter hands out an added reference, or null.
    virtual IDirectDraw7* GetDD() = 0;
    virtual IDirect3D7* GetD3D() = 0;
    virtual IDirect3DDevice7* GetD3DDevice() = 0;
    virtual IDirectDrawSurface7* GetBackBuffer(DWORD which) = 0;
    virtual HRESULT RestoreSurfaces() = 0;
    // Presents the back buffer; DDERR_SURFACELOST or DDERR_SURFACEBUSY while the display is lost.
    virtual HRESULT UpdateFrame(DWORD flags) = 0;
};

HRESULT WINAPI D3DXCreateContextEx(DWORD deviceIndex, DWORD flags, HWND deviceWindow,
                                   HWND focusWindow, DWORD colorBits, DWORD alphaBits,
                                   DWORD depthBits, DWORD stencilBits, DWORD backBuffers,
                                   DWORD width, DWORD height, DWORD refreshRate,
                                   ID3DXContext** context);

struct IDirectDrawPalette;

// Loads a texture from a DDS file. flags, width, height, format and mipMaps are a request
// record: D3DX_DEFAULT sizes come from the file, and what was used is written back.
HRESULT WINAPI D3DXCreateTextureFromFile(IDirect3DDevice7* device, DWORD* flags, DWORD* width,
                                         DWORD* height, D3DX_SURFACEFORMAT* format,
                                         IDirectDrawPalette* palette, IDirectDrawSurface7** texture,
                                         DWORD* mipMaps, LPSTR fileName, D3DX_FILTERTYPE filter);

// Draws the texture as a screen-space quad of its size times scale, centred on point.
HRESULT WINAPI D3DXDrawSpriteSimple(IDirectDrawSurface7* texture, IDirect3DDevice7* device,
                                    const D3DXVECTOR3* point, float alpha, float scale, float angle,
                                    const D3DXVECTOR2* offset, const RECT* sourceRect);

// A singular input leaves out untouched.
D3DXMATRIX* WINAPI D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m);
// Squared length at most 1e-10 gives the zero vector; within 0.00001 of 1 it is returned as is.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// (x, y, z, 1) times m, divided by w unless w is within 0.00001 of 1.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                           const D3DXMATRIX* m);
// (x, y, z, 0) times m: the upper 3x3 only.
D3DXVECTOR3* WINAPI D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                            const D3DXMATRIX* m);
