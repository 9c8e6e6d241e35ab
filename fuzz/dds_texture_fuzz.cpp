// DDS files into textures through the kit's loader, as the game loads its textures: one
// request record for a run of files, the first file that loads deciding the size and format
// of the files after it. The input is one file, or two back to back (the second begins at
// the next "DDS " after the first four bytes), loaded in turn with the same record.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fuzz/input_file.h"
#include "fuzz/texture_device.h"
#include "platform/d3dx.h"

namespace {

struct Request {
    DWORD flags = D3DX_TEXTURE_NOMIPMAP;
    DWORD width = D3DX_DEFAULT;
    DWORD height = D3DX_DEFAULT;
    D3DX_SURFACEFORMAT format = D3DX_SF_A8R8G8B8;
    DWORD mipMaps = 0;
};

void load(TextureDevice& texturing, Request& request, const char* name) {
    IDirectDrawSurface7* texture = nullptr;
    HRESULT result = D3DXCreateTextureFromFile(
        &texturing.device, &request.flags, &request.width, &request.height, &request.format,
        nullptr, &texture, &request.mipMaps, const_cast<LPSTR>(name), D3DX_FT_LINEAR);
    if (FAILED(result)) {
        if (texture)
            std::abort();
        return;
    }
    DDSURFACEDESC2 desc = {};
    desc.dwSize = sizeof desc;
    // The texture has the size written back into the record.
    if (!texture || FAILED(texture->GetSurfaceDesc(&desc)) || desc.dwWidth != request.width ||
        desc.dwHeight != request.height)
        std::abort();
    texture->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile first(".dds");
    static InputFile second("-next.dds");
    static TextureDevice texturing;
    texturing.chooseRules(size);

    const uint8_t magic[] = {'D', 'D', 'S', ' '};
    size_t split = size;
    if (size > 4)
        split = size_t(std::search(data + 4, data + size, magic, magic + 4) - data);
    Request request;
    load(texturing, request, first.write(data, split));
    if (split < size)
        load(texturing, request, second.write(data + split, size - split));
    texturing.checkReferences();
    return 0;
}
