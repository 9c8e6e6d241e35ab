// Textures from DDS files, always without mip-maps. The caller's sizes and format are a
// request record: sizes left to the kit come from the file, and what was used is written back
// for later calls.
#include <algorithm>
#include <bit>

#include "platform/d3dx.h"
#include "platform/decoded_image.h"
#include "platform/pixel_format.h"

namespace {

// The largest DDS file the largest picture could take: the header and 32-bit pixels.
constexpr size_t MAX_DDS_FILE = 128 + size_t(MAX_IMAGE_SIDE) * MAX_IMAGE_SIDE * 4;

// Pairs the kit's code for a format with the DirectDraw description used to match and create
// surfaces.
struct KitFormat {
    D3DX_SURFACEFORMAT code;
    DDPIXELFORMAT format;
};

// Only formats listed here can be chosen, so others the device offers, such as compressed ones,
// are passed over.
const KitFormat KIT_FORMATS[] = {
    {D3DX_SF_A8R8G8B8, FORMAT_A8R8G8B8},
    {D3DX_SF_X8R8G8B8, FORMAT_X8R8G8B8},
    {D3DX_SF_R8G8B8, rgbFormat(24, 0xFF0000, 0xFF00, 0xFF, 0)},
    {D3DX_SF_R5G6B5, FORMAT_R5G6B5},
    {D3DX_SF_R5G5B5, rgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0)},
    {D3DX_SF_A4R4G4B4, rgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000)},
    {D3DX_SF_A1R5G5B5, rgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000)},
};

// Carries the request into the enumeration callback and the result out; chosen means something
// only when found is true.
struct FormatChoice {
    D3DX_SURFACEFORMAT wanted;
    bool found = false;
    KitFormat chosen{};
};

// Looks up an offered format in the table; D3DX_SF_UNKNOWN accepts any entry. The output is
// written only on a match.
bool formatTaken(const DDPIXELFORMAT& offered, D3DX_SURFACEFORMAT code, KitFormat& into) {
    for (const KitFormat& kit : KIT_FORMATS)
        if ((code == D3DX_SF_UNKNOWN || kit.code == code) && samePixelFormat(kit.format, offered)) {
            into = kit;
            return true;
        }
    return false;
}

// The wanted format if the device offers it, else the first kit format it offers.
HRESULT CALLBACK chooseFormat(DDPIXELFORMAT* offered, LPVOID context) {
    auto* choice = static_cast<FormatChoice*>(context);
    KitFormat kit;
    if (formatTaken(*offered, choice->wanted, kit)) {
        choice->chosen = kit;
        choice->found = true;
        // An exact match ends the enumeration, so no later format can replace it.
        return D3DENUMRET_CANCEL;
    }
    // The fallback follows the device's order, not the table's, and enumeration goes on after it.
    // If R5G6B5 is wanted and A8R8G8B8 is offered first, the latter is kept until R5G6B5 turns up
    // and overwrites it.
    if (!choice->found && formatTaken(*offered, D3DX_SF_UNKNOWN, kit)) {
        choice->chosen = kit;
        choice->found = true;
    }
    return D3DENUMRET_OK;
}

// A null pointer, zero or D3DX_DEFAULT leaves the side to the file. The limit applies either way:
// a 4096 request on a device with a 2048 limit gives 2048.
DWORD sideFor(const DWORD* requested, uint32_t fromFile, DWORD largest) {
    DWORD side = requested && *requested != D3DX_DEFAULT && *requested != 0 ? *requested : fromFile;
    return std::min(side, largest);
}

// Reaches the DirectDraw object through the device's render target. The result carries a reference
// the caller must release; null means it could not be had.
IDirectDraw7* directDrawOf(IDirect3DDevice7* device) {
    IDirectDrawSurface7* target = nullptr;
    if (FAILED(device->GetRenderTarget(&target)) || !target)
        return nullptr;
    void* directDraw = nullptr;
    HRESULT result = target->GetDDInterface(&directDraw);
    // GetRenderTarget added this reference, so it is given back whether or not GetDDInterface
    // succeeded.
    target->Release();
    return SUCCEEDED(result) ? static_cast<IDirectDraw7*>(directDraw) : nullptr;
}

// The image must already have the texture's size, and format must be the one the surface was
// created with, since rows are converted and written straight into its memory.
HRESULT fillTexture(IDirectDrawSurface7* texture, const DecodedImage& image,
                    const DDPIXELFORMAT& format) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    HRESULT result = texture->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_WRITEONLY, nullptr);
    if (FAILED(result))
        return result;
    auto* rows = static_cast<uint8_t*>(desc.lpSurface);
    // Image rows are packed, while surface rows lie lPitch bytes apart, which may be more than the
    // pixels need; the two offsets are therefore worked out separately.
    for (uint32_t y = 0; y < image.height; ++y)
        rowFromArgb(format, &image.pixels[size_t(y) * image.width], rows + size_t(y) * desc.lPitch,
                    image.width);
    return texture->Unlock(nullptr);
}

} // namespace

// Decodes the file, settles size and format against the device, then creates and fills the
// surface. The palette and the unnamed DWORD pointer are ignored. The size, format and mip-map
// values are written only at the end, so a failed call leaves the caller's request as it was.
HRESULT WINAPI D3DXCreateTextureFromFile(IDirect3DDevice7* device, DWORD*, DWORD* width,
                                         DWORD* height, D3DX_SURFACEFORMAT* format,
                                         IDirectDrawPalette*, IDirectDrawSurface7** texture,
                                         DWORD* mipMaps, LPSTR fileName, D3DX_FILTERTYPE filter) {
    if (!texture)
        return D3DXERR_NULLPOINTER;
    *texture = nullptr;
    if (!device || !fileName)
        return D3DXERR_NULLPOINTER;
    std::vector<uint8_t> file;
    DecodedImage image;
    if (!readWholeFile(fileName, file, MAX_DDS_FILE) || !decodeDds(file.data(), file.size(), image))
        return E_FAIL;
    file = {};

    D3DDEVICEDESC7 caps{};
    if (FAILED(device->GetCaps(&caps)))
        return D3DXERR_INVALIDDEVICE;
    DWORD largest = std::max<DWORD>(caps.dwMaxTextureWidth, 1);
    DWORD w = sideFor(width, image.width, largest);
    DWORD h = sideFor(height, image.height, std::max<DWORD>(caps.dwMaxTextureHeight, 1));
    DWORD textureCaps = caps.dpcTriCaps.dwTextureCaps;
    // Sides are rounded up, never down: 100 becomes 128, while 64 stays 64.
    if (textureCaps & D3DPTEXTURECAPS_POW2) {
        w = std::bit_ceil(w);
        h = std::bit_ceil(h);
    }
    // Squaring comes after the rounding, so the larger side is already a power of two where one is
    // required: 128 by 64 becomes 128 by 128.
    if (textureCaps & D3DPTEXTURECAPS_SQUAREONLY)
        w = h = std::max(w, h);

    FormatChoice choice;
    choice.wanted = format ? *format : D3DX_SF_UNKNOWN;
    // Without a stated format the request is for 32-bit colour with alpha, and the callback's
    // fallback still applies if the device lacks it.
    if (choice.wanted == D3DX_SF_UNKNOWN)
        choice.wanted = D3DX_SF_A8R8G8B8;
    device->EnumTextureFormats(chooseFormat, &choice);
    if (!choice.found)
        return DDERR_INVALIDPIXELFORMAT;

    // The picture is stretched to the final size, since fillTexture does no scaling. Every filter
    // except point is treated as linear.
    if (w != image.width || h != image.height)
        image = resizeImage(image, w, h, filter != D3DX_FT_POINT);

    IDirectDraw7* directDraw = directDrawOf(device);
    if (!directDraw)
        return D3DXERR_INVALIDDEVICE;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    // Without DDSD_PIXELFORMAT, CreateSurface would ignore the chosen format and take the back
    // buffer's.
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = w;
    desc.dwHeight = h;
    desc.ddpfPixelFormat = choice.chosen.format;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
    IDirectDrawSurface7* made = nullptr;
    HRESULT result = directDraw->CreateSurface(&desc, &made, nullptr);
    // The reference from directDrawOf is given back before the result is checked, so both outcomes
    // release it.
    directDraw->Release();
    if (FAILED(result))
        return result;
    result = fillTexture(made, image, choice.chosen.format);
    if (FAILED(result)) {
        // The caller's pointer is still null here, so this function must drop the only reference
        // it holds to the unfilled surface.
        made->Release();
        return result;
    }
    *texture = made;
    if (width)
        *width = w;
    if (height)
        *height = h;
    // The code written back is the format really used, which may be the fallback and not the one
    // asked for.
    if (format)
        *format = choice.chosen.code;
    if (mipMaps)
        *mipMaps = 1;
    return S_OK;
}
