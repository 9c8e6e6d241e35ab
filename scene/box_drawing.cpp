// Compiled once per program: with DRAW_COLLISION_BOXES 1 every base-drawn object is followed
// by its collision box as a wireframe, with 0 nothing is added.
#include "scene/box_drawing.h"

#if DRAW_COLLISION_BOXES

#include "scene/scene_object.h"

void SceneObject::drawBox(IDirect3DDevice7* device) {
    const D3DVECTOR up = {0, 1, 0};
    const CollisionBox& b = box;
    MeshVertex corners[8] = {
        makeVertex({b.minX, b.minY, b.minZ}, up, 0, 0),
        makeVertex({b.maxX, b.minY, b.minZ}, up, 0, 0),
        makeVertex({b.maxX, b.maxY, b.minZ}, up, 0, 0),
        makeVertex({b.minX, b.maxY, b.minZ}, up, 0, 0),
        makeVertex({b.minX, b.minY, b.maxZ}, up, 0, 0),
        makeVertex({b.maxX, b.minY, b.maxZ}, up, 0, 0),
        makeVertex({b.maxX, b.maxY, b.maxZ}, up, 0, 0),
        makeVertex({b.minX, b.maxY, b.maxZ}, up, 0, 0),
    };
    // The face at minZ, the face at maxZ, then the four edges along Z.
    WORD edges[24] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7};

    IDirectDrawSurface7* saved = nullptr;
    device->GetTexture(0, &saved);
    device->SetTexture(0, nullptr);
    device->DrawIndexedPrimitive(D3DPT_LINELIST, MESH_FVF, corners, 8, edges, 24, 0);
    device->SetTexture(0, saved);
    // GetTexture handed out a reference of its own.
    if (saved)
        saved->Release();
}

void finishObjectRender(SceneObject& object, IDirect3DDevice7* device) {
    object.drawBox(device);
}

#else

void finishObjectRender(SceneObject&, IDirect3DDevice7*) {}

#endif
