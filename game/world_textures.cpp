/*
 * Fills the world's texture slots, the DDS pictures through D3DX and the bitmaps through
 * loadBitmapTexture. It may run again on a loaded world, as it releases the old textures first; a
 * pointer copied from a slot, like the control panel's, must then be taken anew.
 */
#include "app/display_device.h"
#include "game/game_world.h"
#include "platform/gdi.h"
#include "platform/win32.h"
#include "resources/translation.h"

namespace {

// The slot is the index the drawing code uses: 0 is the smoke puffs' picture, 4 to 9 are the
// panel's pieces.
struct TextureFile {
    int slot;
    const char* name;
};

// Loaded through the kit; the first one that loads decides the size and format of the rest.
constexpr TextureFile DDS_TEXTURES[] = {
    {0, "Flare2.dds"},    {1, "Flare0.dds"},    {4, "MWheel1UL.dds"}, {5, "MWheel1DL.dds"},
    {6, "MWheel1DR.dds"}, {7, "MWheel1UR.dds"}, {8, "MWheel1DM.dds"}, {9, "MWheel1UM.dds"},
};

constexpr TextureFile BMP_TEXTURES[] = {
    {2, "Paper1.bmp"}, {3, "Box0.bmp"},    {10, "T12.bmp"},    {11, "Stat.bmp"},
    {12, "Stat2.bmp"}, {13, "DeadT1.bmp"}, {14, "DeadT2.bmp"},
};

} // namespace

void GameWorld::loadTextures() {
    for (IDirectDrawSurface7*& texture : textures) {
        if (texture)
            texture->Release();
        // Cleared so that the slot does not keep a pointer to a released texture.
        texture = nullptr;
    }
    textureCount = WORLD_TEXTURE_SLOTS;

    DWORD flags = D3DX_TEXTURE_NOMIPMAP;
    // D3DX_DEFAULT takes the size from the file, and the call writes the size it used back into
    // these variables.
    DWORD width = D3DX_DEFAULT;
    DWORD height = D3DX_DEFAULT;
    D3DX_SURFACEFORMAT format = D3DX_SF_A8R8G8B8;
    DWORD mipMaps = 0;
    HRESULT result = S_OK;
    for (const TextureFile& file : DDS_TEXTURES)
        result = D3DXCreateTextureFromFile(device, &flags, &width, &height, &format, nullptr,
                                           &textures[file.slot], &mipMaps,
                                           const_cast<LPSTR>(file.name), D3DX_FT_LINEAR);
    if (FAILED(result))
        MessageBoxA(nullptr, tr("Cuold not load texture"), "Korf\xedk", MB_OK);

    for (const TextureFile& file : BMP_TEXTURES)
        textures[file.slot] = loadBitmapTexture(device, file.name);
}
