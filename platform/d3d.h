// Direct3D 7 subset: the Direct3D object and the device interface the game draws through.
#pragma once

#include "platform/ddraw.h"

typedef float D3DVALUE;
// One byte each for alpha, red, green and blue, from the top byte down, as the packing macros
// below build it.
typedef DWORD D3DCOLOR;

struct D3DVECTOR {
    float x;
    float y;
    float z;
};

// Row-vector convention: a point is a row vector times the matrix; translation in _41 _42 _43.
struct D3DMATRIX {
    // The sixteen floats lie row by row, so the translation is elements 12 to 14. OpenGL reads the
    // same memory as a column-major matrix for column vectors, which needs no transpose.
    float _11, _12, _13, _14;
    float _21, _22, _23, _24;
    float _31, _32, _33, _34;
    float _41, _42, _43, _44;
};

struct D3DCOLORVALUE {
    float r;
    float g;
    float b;
    float a;
};

// Two corners, not a corner and a size: x1 = 10 and x2 = 30 span 20 columns.
struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

struct D3DMATERIAL7 {
    D3DCOLORVALUE diffuse;
    D3DCOLORVALUE ambient;
    D3DCOLORVALUE specular;
    D3DCOLORVALUE emissive;
    float power;
};

enum D3DLIGHTTYPE { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

// The type decides which fields count: a directional light has no position, range or attenuation,
// and theta and phi shape only a spot's cone. At distance d the light is scaled by 1 / (a0 + a1 *
// d + a2 * d * d); with 1, 0 and 0.01, distance 10 gives one half.
struct D3DLIGHT7 {
    D3DLIGHTTYPE dltType;
    D3DCOLORVALUE dcvDiffuse;
    D3DCOLORVALUE dcvSpecular;
    D3DCOLORVALUE dcvAmbient;
    D3DVECTOR dvPosition;
    D3DVECTOR dvDirection;
    D3DVALUE dvRange;
    D3DVALUE dvFalloff;
    D3DVALUE dvAttenuation0;
    D3DVALUE dvAttenuation1;
    D3DVALUE dvAttenuation2;
    D3DVALUE dvTheta;
    D3DVALUE dvPhi;
};

// A lit-by-the-caller vertex: position, reserved word, diffuse, specular, one texture pair.
struct D3DLVERTEX {
    // The field order is the memory layout that D3DFVF_LVERTEX describes, 32 bytes a vertex;
    // moving or adding a field breaks vertex arrays drawn with that code.
    D3DVALUE x;
    D3DVALUE y;
    D3DVALUE z;
    DWORD dwReserved;
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu;
    D3DVALUE tv;
};

// A pre-transformed vertex: back-buffer pixels, depth in [0, 1], 1/w.
struct D3DTLVERTEX {
    // Also 32 bytes, laid out as D3DFVF_TLVERTEX says. The fourth float is 1/w here, where the
    // other vertex has its reserved word, so the two are not interchangeable; a flat,
    // screen-aligned quad uses 1 for it.
    D3DVALUE sx;
    D3DVALUE sy;
    D3DVALUE sz;
    D3DVALUE rhw;
    D3DCOLOR color;
    D3DCOLOR specular;
    D3DVALUE tu;
    D3DVALUE tv;
};

#define D3DFVF_XYZ 0x002u
#define D3DFVF_XYZRHW 0x004u
// The position kind is a value inside this mask, not a set of free flags: compare fvf & mask with
// XYZ or XYZRHW.
#define D3DFVF_POSITION_MASK 0x00Eu
#define D3DFVF_NORMAL 0x010u
#define D3DFVF_RESERVED1 0x020u
#define D3DFVF_DIFFUSE 0x040u
#define D3DFVF_SPECULAR 0x080u
// The number of texture coordinate sets, not a bit per set: (0x100 & 0xF00) >> 8 = 1.
#define D3DFVF_TEXCOUNT_MASK 0xF00u
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX1 0x100u
// Comes to 0x1E2; the reserved bit accounts for the four bytes between z and the diffuse colour.
#define D3DFVF_LVERTEX                                                                             \
    (D3DFVF_XYZ | D3DFVF_RESERVED1 | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1)
// Comes to 0x1C4.
#define D3DFVF_TLVERTEX (D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1)

// Takes fractions from 0 to 1 and truncates: 0.5 gives 127, not 128. Nothing masks the bytes, so a
// larger value would run into the neighbouring channel.
#define D3DRGBA(r, g, b, a)                                                                        \
    ((((DWORD)((a)*255)) << 24) | (((DWORD)((r)*255)) << 16) | (((DWORD)((g)*255)) << 8) |         \
     (DWORD)((b)*255))
// The same packing for whole numbers from 0 to 255. Arguments run red first, but alpha lands on
// top: (255, 128, 0, 255) gives 0xFFFF8000.
#define RGBA_MAKE(r, g, b, a)                                                                      \
    ((D3DCOLOR)((((DWORD)(a)) << 24) | (((DWORD)(r)) << 16) | (((DWORD)(g)) << 8) | (DWORD)(b)))

// The type sets how many primitives n vertices make: a triangle list n / 3, a strip or fan n - 2,
// so 6 vertices are 2 or 4 triangles.
enum D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6
};

// With row vectors a point goes through world, then view, then projection, multiplied in that
// order from the left.
enum D3DTRANSFORMSTATETYPE {
    D3DTRANSFORMSTATE_WORLD = 1,
    D3DTRANSFORMSTATE_VIEW = 2,
    D3DTRANSFORMSTATE_PROJECTION = 3
};

// The numbers are Direct3D's own, hence the gaps. Each state travels as a DWORD whose reading
// depends on the state: a switch, one of the enumerations below, a colour or a number.
enum D3DRENDERSTATETYPE {
    D3DRENDERSTATE_ZENABLE = 7,
    D3DRENDERSTATE_FILLMODE = 8,
    D3DRENDERSTATE_SHADEMODE = 9,
    D3DRENDERSTATE_ZWRITEENABLE = 14,
    D3DRENDERSTATE_ALPHATESTENABLE = 15,
    D3DRENDERSTATE_SRCBLEND = 19,
    D3DRENDERSTATE_DESTBLEND = 20,
    D3DRENDERSTATE_CULLMODE = 22,
    D3DRENDERSTATE_ZFUNC = 23,
    D3DRENDERSTATE_ALPHAREF = 24,
    D3DRENDERSTATE_ALPHAFUNC = 25,
    D3DRENDERSTATE_DITHERENABLE = 26,
    D3DRENDERSTATE_ALPHABLENDENABLE = 27,
    D3DRENDERSTATE_FOGENABLE = 28,
    D3DRENDERSTATE_SPECULARENABLE = 29,
    D3DRENDERSTATE_LIGHTING = 137,
    D3DRENDERSTATE_AMBIENT = 139
};

enum D3DZBUFFERTYPE { D3DZB_FALSE = 0, D3DZB_TRUE = 1 };
enum D3DSHADEMODE { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
enum D3DFILLMODE { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
// Names the winding that is thrown away, not the one that is kept.
enum D3DCULL { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// The incoming value stands on the left of the comparison: LESSEQUAL passes a depth no greater
// than the stored one.
enum D3DCMPFUNC {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8
};
// The result is source * source factor + destination * destination factor. With SRCALPHA and
// INVSRCALPHA, alpha 0.25 over 100 turns 200 into 50 + 75 = 125.
enum D3DBLEND {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10
};

enum D3DTEXTURESTAGESTATETYPE {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    // Sets both directions at once; the next two set U and V separately.
    D3DTSS_ADDRESS = 12,
    D3DTSS_ADDRESSU = 13,
    D3DTSS_ADDRESSV = 14,
    D3DTSS_MAGFILTER = 16,
    D3DTSS_MINFILTER = 17,
    D3DTSS_MIPFILTER = 18
};

// MODULATE multiplies the two arguments as fractions, and the 2X and 4X forms scale the product:
// 0.5 * 0.5 doubled is 0.5 again. DISABLE ends the chain of stages there.
enum D3DTEXTUREOP {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7
};

#define D3DTA_DIFFUSE 0x00000000u
// The result of the stage before; in stage 0 it is the diffuse colour.
#define D3DTA_CURRENT 0x00000001u
#define D3DTA_TEXTURE 0x00000002u
#define D3DTA_TFACTOR 0x00000003u
#define D3DTA_SPECULAR 0x00000004u

enum D3DTEXTUREMINFILTER { D3DTFN_POINT = 1, D3DTFN_LINEAR = 2, D3DTFN_ANISOTROPIC = 3 };
// The filter enumerations do not share numbers: anisotropic is 5 here but 3 for minification, and
// point is 2 for mipmaps but 1 elsewhere.
enum D3DTEXTUREMAGFILTER { D3DTFG_POINT = 1, D3DTFG_LINEAR = 2, D3DTFG_ANISOTROPIC = 5 };
enum D3DTEXTUREMIPFILTER { D3DTFP_NONE = 1, D3DTFP_POINT = 2, D3DTFP_LINEAR = 3 };
enum D3DTEXTUREADDRESS { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };

#define D3DCLEAR_TARGET 0x00000001u
#define D3DCLEAR_ZBUFFER 0x00000002u
#define D3DCLEAR_STENCIL 0x00000004u

struct D3DPRIMCAPS {
    DWORD dwSize;
    DWORD dwMiscCaps;
    DWORD dwRasterCaps;
    DWORD dwZCmpCaps;
    DWORD dwSrcBlendCaps;
    DWORD dwDestBlendCaps;
    DWORD dwAlphaCmpCaps;
    DWORD dwShadeCaps;
    DWORD dwTextureCaps;
    DWORD dwTextureFilterCaps;
    DWORD dwTextureBlendCaps;
    DWORD dwTextureAddressCaps;
    DWORD dwStippleWidth;
    DWORD dwStippleHeight;
};

#define D3DPTEXTURECAPS_PERSPECTIVE 0x00000001u
// A restriction rather than an ability, like SQUAREONLY: when set, texture sides must be powers of
// two.
#define D3DPTEXTURECAPS_POW2 0x00000002u
#define D3DPTEXTURECAPS_ALPHA 0x00000004u
#define D3DPTEXTURECAPS_SQUAREONLY 0x00000020u

struct D3DDEVICEDESC7 {
    DWORD dwDevCaps;
    D3DPRIMCAPS dpcLineCaps;
    D3DPRIMCAPS dpcTriCaps;
    DWORD dwDeviceRenderBitDepth;
    DWORD dwDeviceZBufferBitDepth;
    DWORD dwMinTextureWidth;
    DWORD dwMinTextureHeight;
    DWORD dwMaxTextureWidth;
    DWORD dwMaxTextureHeight;
    DWORD dwMaxActiveLights;
    GUID deviceGUID;
};

extern const GUID IID_IDirect3DRGBDevice;
extern const GUID IID_IDirect3DHALDevice;
extern const GUID IID_IDirect3DTnLHalDevice;

// Answers of an enumeration callback: OK asks for the next format, CANCEL stops.
#define D3DENUMRET_CANCEL 0
#define D3DENUMRET_OK 1
typedef HRESULT(CALLBACK* LPD3DENUMPIXELFORMATSCALLBACK)(DDPIXELFORMAT* format, LPVOID context);

#define D3D_OK S_OK
#define D3DERR_SCENE_IN_SCENE ((HRESULT)0x88760B1C)
#define D3DERR_SCENE_NOT_IN_SCENE ((HRESULT)0x88760B1D)
#define D3DERR_SCENE_BEGIN_FAILED ((HRESULT)0x88760B1E)
#define D3DERR_SCENE_END_FAILED ((HRESULT)0x88760B1F)

// Adds nothing to IUnknown; the device comes from the rendering context instead.
struct IDirect3D7 : IUnknown {};

struct IDirect3DDevice7 : IUnknown {
    virtual HRESULT GetCaps(D3DDEVICEDESC7* desc) = 0;
    virtual HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // Hands out an added reference.
    virtual HRESULT GetRenderTarget(IDirectDrawSurface7** target) = 0;
    virtual HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                          DWORD stencil) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) = 0;
    virtual HRESULT SetMaterial(D3DMATERIAL7* material) = 0;
    virtual HRESULT SetLight(DWORD index, D3DLIGHT7* light) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    // The vertices must be laid out as fvf says, since the pointer carries no type.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                  DWORD vertexCount, DWORD flags) = 0;
    // Indices are 16 bits wide, so they reach vertices 0 to 65535.
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                         DWORD vertexCount, WORD* indices, DWORD indexCount,
                                         DWORD flags) = 0;
    // Hands out an added reference (or null when the stage is empty).
    virtual HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** texture) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         DWORD* value) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                         DWORD value) = 0;
};
