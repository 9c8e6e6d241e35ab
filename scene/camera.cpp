/*
 * Turns camera state into the view transform. SceneCamera::render sets world as the view and then
 * has the playfield draw with it. DuelCamera::update derives world afresh from its parent and
 * secondTarget, whose own world matrices must already be current.
 */
#include "scene/camera.h"

#include <cmath>

#include "platform/d3dx.h"
#include "playfield/playfield.h"

void SceneCamera::render(IDirect3DDevice7* device) {
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &world);
    if (playfield)
        playfield->draw(device);
}

void SceneCamera::translateLocal(float x, float y, float z) {
    // Shifts the finished view, so x, y and z run along the view's axes; local is untouched, and
    // rebuilding world drops the shift.
    world._41 += x;
    world._42 += y;
    world._43 += z;
    D3DXMatrixInverse(&inverseWorld, nullptr, &world);
}

DuelCamera::DuelCamera() {
    const float tilt = -1.0471976f;
    local = identityMatrix();
    local._22 = std::cos(tilt);
    local._23 = std::sin(tilt);
    local._32 = -std::sin(tilt);
    local._33 = std::cos(tilt);
}

DuelCamera::~DuelCamera() = default;

// Looks at the midpoint of the two targets, across the line that joins them, from a
// distance that grows with their separation.
void DuelCamera::update(float) {
    if (!parent || !secondTarget)
        return;
    const D3DMATRIX& first = parent->world;
    const D3DMATRIX& second = secondTarget->world;
    D3DXVECTOR3 d = {first._41 - second._41, first._42 - second._42, first._43 - second._43};
    // Targets 60 apart give (60 + 40) * 1.5 = 150; with no separation 60 remains.
    local._43 = (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) + 40) * 1.5f;

    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, &d);
    D3DMATRIX turn = matrixFromValues(n.x, 0, -n.z, 0, 0, 1, 0, 0, n.z, 0, n.x, 0, 0, 0, 0, 1);

    D3DMATRIX toMidpoint = identityMatrix();
    toMidpoint._41 = -(first._41 + second._41) * 0.5f;
    toMidpoint._42 = -(first._42 + second._42) * 0.5f;
    toMidpoint._43 = -(first._43 + second._43) * 0.5f;

    // The midpoint goes to the origin first, then the line between the targets turns onto the X
    // axis, then tilt and distance apply; another order would move the midpoint off centre.
    multiplyMatrices(&world, &toMidpoint, &turn);
    multiplyMatrices(&world, &world, &local);
    D3DXMatrixInverse(&inverseWorld, nullptr, &world);
}

void DuelCamera::rotateLocal(float, float) {}
