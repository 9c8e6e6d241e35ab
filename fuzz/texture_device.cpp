#include "fuzz/texture_device.h"

#include <cstdlib>

#include "platform/pixel_format.h"

namespace {

const DWORD RULES[] = {0, D3DPTEXTURECAPS_POW2, D3DPTEXTURECAPS_SQUAREONLY,
                       D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY};

} // namespace

TextureDevice::TextureDevice()
    : renderTarget(new MemorySurface(directDraw, 1, 1, FORMAT_X8R8G8B8, DDSCAPS_3DDEVICE)) {
    device.textureFormats = defaultTextureFormats();
    // As large as the game's largest texture: larger ones would cost the fuzzer its speed.
    directDraw.maxSide = 256;
    device.caps.dwMaxTextureWidth = device.caps.dwMaxTextureHeight = directDraw.maxSide;
    device.renderTarget = renderTarget;
}

TextureDevice::~TextureDevice() {
    renderTarget->Release();
}

void TextureDevice::chooseRules(size_t choice) {
    DWORD rules = RULES[choice % std::size(RULES)];
    device.caps.dpcTriCaps.dwTextureCaps =
        D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | rules;
    directDraw.textureCaps = rules;
    device.forgetCalls();
}

void TextureDevice::checkReferences() const {
    // The device, the render target and the surface itself hold one each.
    if (device.refCount() != 1 || directDraw.refCount() != 2)
        std::abort();
}
