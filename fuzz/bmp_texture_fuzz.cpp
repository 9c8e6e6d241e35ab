// BMP files into textures as the game loads them: LoadImageA from the file, then the bitmap
// copied into a 16-bit texture through GDI, on devices with each set of texture rules.
#include <cstdlib>

#include "app/display_device.h"
#include "fuzz/input_file.h"
#include "fuzz/texture_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile file(".bmp");
    static TextureDevice texturing;
    texturing.chooseRules(size);
    IDirectDrawSurface7* texture = loadBitmapTexture(&texturing.device, file.write(data, size));
    if (texture) {
        DDSURFACEDESC2 desc = {};
        desc.dwSize = sizeof desc;
        if (FAILED(texture->GetSurfaceDesc(&desc)) || desc.ddpfPixelFormat.dwRGBBitCount != 16)
            std::abort();
        texture->Release();
    }
    texturing.checkReferences();
    return 0;
}
