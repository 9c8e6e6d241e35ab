#include "playfield/crate.h"

#include <cmath>

#include "game/game_world.h"
#include "platform/d3dx.h"
#include "playfield/mesh_arrays.h"
#include "playfield/playfield.h"

namespace {
// A cube of edge 4 without its bottom, textured in quarters of one image.
constexpr MeshRow CRATE_VERTICES[] = {
    {{-2, -2, 2}, {-1, 0, 0}, 0, 0.25f},     {{-2, -2, -2}, {-1, 0, 0}, 0, 0.5f},
    {{-2, 2, 2}, {0, 1, 0}, 0.25f, 0.25f},   {{-2, 2, -2}, {0, 0, -1}, 0.25f, 0.5f},
    {{2, 2, 2}, {1, 0, 0}, 0.5f, 0.25f},     {{2, 2, -2}, {1, 0, 0}, 0.5f, 0.5f},
    {{2, -2, 2}, {1, 0, 0}, 0.75f, 0.25f},   {{2, -2, -2}, {1, 0, 0}, 0.75f, 0.5f},
    {{-2, -2, 2}, {0, 0, 1}, 0.25f, 0},      {{2, -2, 2}, {0, 0, 1}, 0.5f, 0},
    {{-2, -2, -2}, {0, 0, 1}, 0.25f, 0.75f}, {{2, -2, -2}, {0, 0, 1}, 0.5f, 0.75f},
};
// Each triangle's first vertex carries its face's normal, which flat shading uses.
constexpr uint16_t CRATE_INDICES[] = {0, 3, 1, 0, 2, 3, 2, 5, 3, 2, 4, 5,  4, 7,  5,
                                      4, 6, 7, 8, 9, 4, 8, 4, 2, 3, 5, 11, 3, 11, 10};

constexpr float PUSH = 0.2f;
constexpr float FRICTION = 0.95f;
constexpr float REST_SPEED = 0.001f;

bool isZero(const D3DVECTOR& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}
float length(const D3DVECTOR& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

Crate::Crate() {
    box = {-2, 2, -2, 2, -2, 2};
    buildMesh(*this, CRATE_VERTICES, 12, CRATE_INDICES, 30);
}

// velocity is a displacement per update: damped, applied, and undone when blocked.
void Crate::update(float) {
    if (isZero(velocity))
        return;
    velocity.x *= FRICTION;
    velocity.y *= FRICTION;
    velocity.z *= FRICTION;
    if (length(velocity) < REST_SPEED)
        velocity = {0, 0, 0};

    // A zero step still runs, so a crate that comes to rest is tested once where it stands.
    const D3DVECTOR before = position;
    position.x += velocity.x;
    position.y += velocity.y;
    position.z += velocity.z;
    rebuildLocal();
    rebuildWorld();
    if (playfield->tryMove(this))
        return;

    // Without a parent the previous world matrix is the previous local matrix.
    position = before;
    velocity = {0, 0, 0};
    local = previousWorld;
    rebuildWorld();
}

void Crate::render(IDirect3DDevice7* device) {
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
    SceneObject::render(device);
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
}

// A push away from the mover's centre, horizontal only; contacts in successive frames add up.
void Crate::onCollision(SceneObject* other, float, float, float) {
    D3DXVECTOR3 away = {worldPosition.x - other->worldPosition.x, 0,
                        worldPosition.z - other->worldPosition.z};
    D3DXVec3Normalize(&away, &away);
    velocity.x += PUSH * away.x;
    velocity.y += PUSH * away.y;
    velocity.z += PUSH * away.z;
    if (playfield != nullptr && playfield->gameWorld != nullptr)
        playfield->gameWorld->playSound(SOUND_HIT_CRATE);
}

Crate::~Crate() {
    freeMesh(*this);
}
