#include "playfield/ground_decal.h"

#include "playfield/mesh_arrays.h"

namespace {
constexpr MeshRow DECAL_VERTICES[] = {
    {{-15, 0, -10.5f}, {0, 1, 0}, 1, 1},
    {{15, 0, -10.5f}, {0, 1, 0}, 1, 0},
    {{-15, 0, 10.5f}, {0, 1, 0}, 0, 1},
    {{15, 0, 10.5f}, {0, 1, 0}, 0, 0},
};
constexpr uint16_t DECAL_INDICES[] = {0, 2, 1, 1, 2, 3};
} // namespace

GroundDecal::GroundDecal() {
    collisionClass = CLASS_PASSIVE;
    box = {-15, 15, 0, 0, -10.5f, 10.5f};
    buildMesh(*this, DECAL_VERTICES, 4, DECAL_INDICES, 6);
}

// Blended over the ground with no depth test, so it covers the ground it lies on while
// everything drawn later is tested against the ground's depth.
void GroundDecal::render(IDirect3DDevice7* device) {
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_FALSE);
    SceneObject::render(device);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, D3DZB_TRUE);
}

GroundDecal::~GroundDecal() {
    freeMesh(*this);
}
