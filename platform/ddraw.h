// DirectDraw 7 subset: the DirectDraw object and its surfaces (textures, back buffer).
#pragma once

#include "platform/win32_types.h"

// Describes a pixel either by bit count and channel masks (DDPF_RGB) or by a four-character code
// (DDPF_FOURCC); dwFlags says which fields count.
struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    // Counts only with DDPF_ALPHAPIXELS set.
    DWORD dwRGBAlphaBitMask;
};
// Eight 32-bit fields, the same size that the pixel format block of a DDS header states for
// itself.
static_assert(sizeof(DDPIXELFORMAT) == 32);

#define DDPF_ALPHAPIXELS 0x00000001u
#define DDPF_FOURCC 0x00000004u
#define DDPF_RGB 0x00000040u
#define DDPF_LUMINANCE 0x00020000u
#define DDPF_BUMPLUMINANCE 0x00040000u
#define DDPF_BUMPDUDV 0x00080000u

struct DDSCAPS2 {
    DWORD dwCaps;
    DWORD dwCaps2;
    DWORD dwCaps3;
    DWORD dwCaps4;
};

#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u
#define DDSCAPS_TEXTURE 0x00001000u
#define DDSCAPS_3DDEVICE 0x00002000u
#define DDSCAPS_VIDEOMEMORY 0x00004000u
// Belongs in dwCaps2, unlike the DDSCAPS_ values above, which go in dwCaps.
#define DDSCAPS2_TEXTUREMANAGE 0x00000010u

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

// Used both ways: a request to CreateSurface and an answer from GetSurfaceDesc and Lock. Callers
// set dwSize with sizeof first; the size depends on the platform's pointer width because of
// lpSurface.
struct DDSURFACEDESC2 {
    DWORD dwSize;
    // DDSD_ bits naming the fields that are filled in; CreateSurface turns down a request lacking
    // the caps, width or height bit.
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    // Bytes, not pixels, from the start of one row to the next.
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwMipMapCount;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
    DWORD dwTextureStage;
};

// Each bit vouches for one field of DDSURFACEDESC2, and bits are combined with or.
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_LPSURFACE 0x00000800u
#define DDSD_PIXELFORMAT 0x00001000u
#define DDSD_MIPMAPCOUNT 0x00020000u
#define DDSD_TEXTURESTAGE 0x00100000u

#define DDLOCK_WAIT 0x00000001u
#define DDLOCK_READONLY 0x00000010u
#define DDLOCK_WRITEONLY 0x00000020u

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
// The top bit is set in these codes, so FAILED is true for them.
#define DDERR_INVALIDPIXELFORMAT ((HRESULT)0x88760091)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AE)
#define DDERR_SURFACELOST ((HRESULT)0x887601C2)
#define DDERR_NOEXCLUSIVEMODE ((HRESULT)0x887600E1)
#define DDERR_WRONGMODE ((HRESULT)0x8876024B)
#define DDERR_CANTCREATEDC ((HRESULT)0x88760219)
#define DDERR_NOTLOCKED ((HRESULT)0x887602E6)

struct IDirectDrawSurface7;

struct IDirectDraw7 : IUnknown {
    // The caller owns the reference returned in surface. The implementation sets it to null first
    // and refuses a non-null outer.
    virtual HRESULT CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                  IUnknown* outer) = 0;
    // Either total or free may be null, but not both, and caps must be given.
    virtual HRESULT GetAvailableVidMem(DDSCAPS2* caps, DWORD* total, DWORD* free) = 0;
    // DDERR_NOEXCLUSIVEMODE while the display is lost, when the call also waits one pacing period,
    // and DDERR_WRONGMODE once the desktop mode has changed.
    virtual HRESULT TestCooperativeLevel() = 0;
    // The screen's refresh rate in hertz: here the rate presents are paced to, 0 when they are
    // not paced (tests and benchmarks).
    virtual HRESULT GetMonitorFrequency(DWORD* frequency) = 0;
};

struct IDirectDrawSurface7 : IUnknown {
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    // Hands out an added reference to the IDirectDraw7 that created the surface.
    virtual HRESULT GetDDInterface(LPVOID* directDraw) = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) = 0;
    // On success desc receives the memory address and pitch, which are for use until the matching
    // Unlock.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(RECT* rect) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
};
