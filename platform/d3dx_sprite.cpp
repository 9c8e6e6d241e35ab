// Sprites: a texture drawn as a screen-space quad centred on a point.
#include <algorithm>
#include <cmath>

#include "platform/d3dx.h"

// Builds four already transformed vertices and draws them as a fan. No render state is set here,
// so blending and filtering are whatever the device has; the texture stays bound to stage 0
// afterwards.
HRESULT WINAPI D3DXDrawSpriteSimple(IDirectDrawSurface7* texture, IDirect3DDevice7* device,
                                    const D3DXVECTOR3* point, float alpha, float scale, float angle,
                                    const D3DXVECTOR2* offset, const RECT* sourceRect) {
    if (!texture || !device || !point)
        return D3DXERR_NULLPOINTER;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    HRESULT result = texture->GetSurfaceDesc(&desc);
    if (FAILED(result))
        return result;
    float textureWidth = float(desc.dwWidth), textureHeight = float(desc.dwHeight);
    RECT source = {0, 0, LONG(desc.dwWidth), LONG(desc.dwHeight)};
    // The source rectangle is cut to the texture, so the drawn size and the texture coordinates
    // come from the part that really exists.
    if (sourceRect) {
        source.left = std::max(sourceRect->left, source.left);
        source.top = std::max(sourceRect->top, source.top);
        source.right = std::min(sourceRect->right, source.right);
        source.bottom = std::min(sourceRect->bottom, source.bottom);
    }
    // Nothing left to draw counts as success, not as an error.
    if (source.right <= source.left || source.bottom <= source.top)
        return S_OK;

    float halfWidth = float(source.right - source.left) * scale / 2;
    float halfHeight = float(source.bottom - source.top) * scale / 2;
    // Corners clockwise on screen from the top left, turned about the centre plus offset.
    const float corners[4][2] = {{-halfWidth, -halfHeight},
                                 {halfWidth, -halfHeight},
                                 {halfWidth, halfHeight},
                                 {-halfWidth, halfHeight}};
    // Coordinates are fractions of the whole texture: columns 16 to 48 of a 64-wide one give u
    // from 0.25 to 0.75.
    float u[2] = {float(source.left) / textureWidth, float(source.right) / textureWidth};
    float v[2] = {float(source.top) / textureHeight, float(source.bottom) / textureHeight};
    const float cornerU[4] = {u[0], u[1], u[1], u[0]};
    const float cornerV[4] = {v[0], v[0], v[1], v[1]};
    // The offset moves only the centre of rotation and is not multiplied by scale. It is
    // subtracted before the turn and added back after, so at angle 0 it cancels out.
    float pivotX = offset ? offset->x : 0, pivotY = offset ? offset->y : 0;
    float cosine = std::cos(angle), sine = std::sin(angle);
    // Alpha goes in the top byte over white, leaving the texture's colours untinted: 0.5 gives
    // 127, so 0x7FFFFFFF. Clamping keeps the value within that byte.
    D3DCOLOR color = D3DCOLOR(std::clamp(alpha, 0.0f, 1.0f) * 255) << 24 | 0xFFFFFFu;
    D3DTLVERTEX quad[4];
    for (int i = 0; i < 4; ++i) {
        float x = corners[i][0] - pivotX, y = corners[i][1] - pivotY;
        // With y pointing down, a positive angle turns clockwise: at a quarter turn the corner
        // (-8, -8) lands at (8, -8).
        quad[i].sx = point->x + pivotX + x * cosine - y * sine;
        quad[i].sy = point->y + pivotY + x * sine + y * cosine;
        quad[i].sz = point->z;
        // A constant rhw of 1 means no perspective across the quad.
        quad[i].rhw = 1;
        quad[i].color = color;
        quad[i].specular = 0;
        quad[i].tu = cornerU[i];
        quad[i].tv = cornerV[i];
    }
    device->SetTexture(0, texture);
    return device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_TLVERTEX, quad, 4, 0);
}
