/*
 * Turns a bitmap, taken from the program's resources or from a BMP file, into a DirectDraw texture
 * surface. The loader owns the bitmap handle and lends it to the converter, which fits size,
 * memory and pixel format to the device's caps and then copies the picture in through GDI. The
 * returned surface belongs to the caller.
 */
#include <cstring>

#include "app/display_device.h"
#include "platform/gdi.h"
#include "platform/win32.h"

namespace {

// Doubles from 1 until the size fits: 300 gives 512, 256 stays 256.
DWORD powerOfTwoAtLeast(DWORD size) {
    DWORD result = 1;
    while (result < size)
        result <<= 1;
    return result;
}

} // namespace

// Plain 16-bit RGB without alpha: the first such format the device offers.
HRESULT CALLBACK pickTextureFormat(DDPIXELFORMAT* offered, LPVOID destination) {
    const DWORD rejected = DDPF_LUMINANCE | DDPF_BUMPLUMINANCE | DDPF_BUMPDUDV;
    if ((offered->dwFlags & rejected) || offered->dwFourCC != 0 ||
        (offered->dwFlags & DDPF_ALPHAPIXELS) || offered->dwRGBBitCount != 16)
        return D3DENUMRET_OK;
    // Without a match the destination stays untouched, which bitmapToTexture sees as a bit count
    // of 0.
    std::memcpy(destination, offered, sizeof(DDPIXELFORMAT));
    return D3DENUMRET_CANCEL;
}

IDirectDrawSurface7* bitmapToTexture(IDirect3DDevice7* device, HBITMAP bitmap) {
    D3DDEVICEDESC7 caps = {};
    if (FAILED(device->GetCaps(&caps)))
        return nullptr;
    BITMAP picture = {};
    GetObjectA(bitmap, sizeof picture, &picture);

    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.dwTextureStage = 0;
    desc.dwWidth = static_cast<DWORD>(picture.bmWidth);
    desc.dwHeight = static_cast<DWORD>(picture.bmHeight);
    // Hardware devices get a managed texture, which may move in and out of video memory; the
    // others get one in system memory.
    if (caps.deviceGUID == IID_IDirect3DHALDevice || caps.deviceGUID == IID_IDirect3DTnLHalDevice)
        desc.ddsCaps.dwCaps2 |= DDSCAPS2_TEXTUREMANAGE;
    else
        desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY;

    DWORD textureCaps = caps.dpcTriCaps.dwTextureCaps;
    // Rounding comes before squaring: 300x200 becomes 512x256, then 512x512. Taking the longer
    // side keeps the whole picture inside.
    if (textureCaps & D3DPTEXTURECAPS_POW2) {
        desc.dwWidth = powerOfTwoAtLeast(desc.dwWidth);
        desc.dwHeight = powerOfTwoAtLeast(desc.dwHeight);
    }
    if (textureCaps & D3DPTEXTURECAPS_SQUAREONLY) {
        if (desc.dwWidth > desc.dwHeight)
            desc.dwHeight = desc.dwWidth;
        else
            desc.dwWidth = desc.dwHeight;
    }

    device->EnumTextureFormats(pickTextureFormat, &desc.ddpfPixelFormat);
    if (desc.ddpfPixelFormat.dwRGBBitCount == 0)
        return nullptr;

    // The DirectDraw object is reached through the render target. Both calls add a reference, so
    // each is released once used.
    IDirectDrawSurface7* renderTarget = nullptr;
    if (FAILED(device->GetRenderTarget(&renderTarget)) || !renderTarget)
        return nullptr;
    IDirectDraw7* directDraw = nullptr;
    renderTarget->GetDDInterface(reinterpret_cast<LPVOID*>(&directDraw));
    renderTarget->Release();
    if (!directDraw)
        return nullptr;
    IDirectDrawSurface7* texture = nullptr;
    HRESULT created = directDraw->CreateSurface(&desc, &texture, nullptr);
    directDraw->Release();
    if (FAILED(created) || !texture)
        return nullptr;

    HDC bitmapDC = CreateCompatibleDC(nullptr);
    if (!bitmapDC) {
        texture->Release();
        return nullptr;
    }
    SelectObject(bitmapDC, bitmap);
    HDC textureDC = nullptr;
    if (SUCCEEDED(texture->GetDC(&textureDC))) {
        // Copied at its own size, not stretched: where the surface was rounded up, the picture
        // fills only its top left corner.
        BitBlt(textureDC, 0, 0, picture.bmWidth, picture.bmHeight, bitmapDC, 0, 0, SRCCOPY);
        texture->ReleaseDC(textureDC);
    }
    // Must go before the caller deletes the bitmap, since GDI does not delete one still selected
    // into a context.
    DeleteDC(bitmapDC);
    return texture;
}

IDirectDrawSurface7* loadBitmapTexture(IDirect3DDevice7* device, const char* name) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        bitmap = static_cast<HBITMAP>(
            LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_LOADFROMFILE));
    if (!bitmap)
        return nullptr;
    IDirectDrawSurface7* texture = bitmapToTexture(device, bitmap);
    // The pixels have been copied by now, so the handle goes whether or not a texture was made.
    DeleteObject(bitmap);
    return texture;
}
