/*
 * Draws the control panel as six blended sprites, sized by the current render target's layout so
 * that the panel keeps its shape. attach has to come before render, because it supplies the world
 * whose texture slots the pieces use and, for the panel, the flag that makes it visible.
 */
#include "game/sprite_overlay.h"

#include "game/game_world.h"
#include "game/overlay_layout.h"
#include "platform/d3dx.h"

namespace {

// The point is the piece's centre in the 800 by 600 layout, so neighbours stand 128 apart: 63,
// 191, 319.
struct PanelPiece {
    int slot;
    float x;
    float y;
};

// Six 128 by 128 pieces tiling the panel picture: the upper row, then the lower one.
constexpr PanelPiece PANEL_PIECES[] = {
    {4, 63, 63}, {9, 191, 63}, {7, 319, 63}, {8, 191, 191}, {6, 319, 191}, {5, 63, 191},
};

constexpr float PANEL_DEPTH = 0.01f;

} // namespace

int SpriteOverlay::attach(GameWorld* world) {
    gameWorld = world;
    return 0;
}

void SpriteOverlay::render(IDirect3DDevice7* device) {
    if (!texture || !(flags & VISIBLE))
        return;
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
    IDirectDrawSurface7* target = nullptr;
    OverlayLayout layout;
    if (SUCCEEDED(device->GetRenderTarget(&target)) && target) {
        layout = OverlayLayout::forSurface(target);
        // GetRenderTarget added a reference; without this release one would leak at each drawing.
        target->Release();
    }
    for (const PanelPiece& piece : PANEL_PIECES) {
        D3DXVECTOR3 point = {piece.x * layout.scale, piece.y * layout.scale, PANEL_DEPTH};
        D3DXDrawSpriteSimple(gameWorld->textures[piece.slot], device, &point, 1.0f, layout.scale,
                             0.0f, nullptr, nullptr);
    }
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
}

void SpriteOverlay::update(float) {}

SpriteOverlay::~SpriteOverlay() {
    if ((flags & OWNS_TEXTURE) && texture)
        texture->Release();
}

int ControlPanel::attach(GameWorld* world) {
    SpriteOverlay::attach(world);
    // Borrowed from the world: OWNS_TEXTURE stays unset, so the destructor does not release it.
    // The textures must be loaded before this, as render draws nothing while the pointer is null.
    texture = world->textures[4];
    x = 10;
    y = 10;
    width = 138;
    height = 138;
    flags = VISIBLE;
    return 0;
}
