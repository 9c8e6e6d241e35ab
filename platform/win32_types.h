// Base Win32 and COM types shared by every part of the platform layer.
#pragma once

#include <cstdint>

// Gives the Windows type names fixed sizes, and the handles, result codes and word macros the
// forms that Windows code expects. LONG and DWORD are 32 bits even where the platform's own long
// has 64, so structures and wrapping arithmetic keep their Windows behaviour.
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef int16_t SHORT;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef int INT;
typedef int BOOL;
typedef char CHAR;
typedef float FLOAT;
typedef int32_t HRESULT;
typedef int64_t LONGLONG;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
// The message parameters are as wide as a pointer, because some messages pass an address in them,
// as WM_GETMINMAXINFO does.
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint16_t ATOM;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define CALLBACK
#define WINAPI
#define APIENTRY

// Handles are distinct opaque pointer types, as with STRICT.
#define DUEL_DECLARE_HANDLE(name)                                                                  \
    struct name##__;                                                                               \
    typedef struct name##__* name
// Each handle points to its own struct that is never defined, so passing an HICON where an HWND is
// wanted does not compile.
DUEL_DECLARE_HANDLE(HWND);
DUEL_DECLARE_HANDLE(HINSTANCE);
DUEL_DECLARE_HANDLE(HICON);
DUEL_DECLARE_HANDLE(HCURSOR);
DUEL_DECLARE_HANDLE(HBRUSH);
DUEL_DECLARE_HANDLE(HMENU);
DUEL_DECLARE_HANDLE(HACCEL);
DUEL_DECLARE_HANDLE(HDC);
DUEL_DECLARE_HANDLE(HBITMAP);
DUEL_DECLARE_HANDLE(HFONT);
DUEL_DECLARE_HANDLE(HMMIO);
#undef DUEL_DECLARE_HANDLE
// The same type, so the result of GetModuleHandleA can be passed straight to LoadIconA.
typedef HINSTANCE HMODULE;
typedef void* HANDLE;
typedef void* HGDIOBJ;

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef GUID IID;
typedef const GUID& REFIID;
// Compares field by field; the first difference decides.
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// Result codes.
#define S_OK ((HRESULT)0)
// A success code although it is not S_OK: SUCCEEDED tests only the sign, and 1 is not negative.
#define S_FALSE ((HRESULT)1)
// The error codes have the top bit set, so as 32-bit signed values they are negative and FAILED
// holds.
#define E_NOTIMPL ((HRESULT)0x80004001)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_FAIL ((HRESULT)0x80004005)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define LOWORD(l) ((WORD)(((uintptr_t)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((uintptr_t)(l)) >> 16) & 0xffff))
// The first argument is the low word: MAKELONG(640, 480) is 0x01E00280, from which LOWORD gives
// 640 and HIWORD 480.
#define MAKELONG(a, b) ((LONG)(((WORD)(a)) | (((DWORD)((WORD)(b))) << 16)))
#define MAKEINTRESOURCEA(i) ((LPSTR)((uintptr_t)((WORD)(i))))
// A resource number travels as a pointer below 0x10000: MAKEINTRESOURCEA(101) is the address 101,
// which must never be read as a string.
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

// The base of every interface: reference counted, destroyed when the count reaches zero.
struct IUnknown {
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

  protected:
    // Protected, so code holding an interface cannot delete it and has to call Release.
    virtual ~IUnknown() = default;
};

// A 64-bit count, as the performance counter gives it.
union LARGE_INTEGER {
    LONGLONG QuadPart;
};
