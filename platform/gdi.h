// GDI subset: bitmaps loaded from BMP files, device contexts, blits and text.
#pragma once

#include "platform/win32_types.h"

typedef DWORD COLORREF;
// Red lies in the lowest byte: RGB(255, 128, 0) is 0x000080FF. The BYTE casts keep the low eight
// bits of each argument, so 256 becomes 0.
#define RGB(r, g, b)                                                                               \
    ((COLORREF)(((BYTE)(r)) | (((WORD)((BYTE)(g))) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    // GetObjectA points this at the bitmap's own pixels, not a copy, so it must not be used after
    // the bitmap is deleted.
    LPVOID bmBits;
};

#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x00000000u
#define LR_LOADFROMFILE 0x00000010u
#define LR_CREATEDIBSECTION 0x00002000u

#define SRCCOPY ((DWORD)0x00CC0020)

#define TRANSPARENT 1
#define OPAQUE 2

// Font creation.
#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_BOLD 700
#define DEFAULT_CHARSET 1
#define EASTEUROPE_CHARSET 238
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_TT_ALWAYS (2 << 4)
#define DEFAULT_QUALITY 0
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)

// Reads a bitmap from the program's resources, or with LR_LOADFROMFILE from a BMP file.
HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height,
                         UINT flags);
// Describes bitmaps only. A null out returns the size needed; a size smaller than BITMAP returns 0
// and writes nothing.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID out);
BOOL WINAPI DeleteObject(HGDIOBJ object);

HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
// Returns the object replaced, of the same kind as the new one, so the caller can select it back.
// Null means nothing was selected, as when a bitmap is offered to a DC that is not a memory DC.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
// Handles SRCCOPY alone. A copy clipped away entirely still returns TRUE.
BOOL WINAPI BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                   int sourceY, DWORD rop);

int WINAPI SetBkMode(HDC dc, int mode);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
// A positive height is the cell height, a negative one the character height, and 0 a default. A
// width of 0 keeps the face's natural width.
HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName);
// Text in code page 1250.
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int length);

// Solid brushes and filled rectangles (the right and bottom edges left out, as GDI does).
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
