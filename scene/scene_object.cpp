/*
 * Carries an object's pose into the matrices that drawing and the collision tests read. Angles and
 * position make local, local and the parent's world make world, and the inverse and worldPosition
 * are taken from that. update runs the two rebuilds in this order as the dirty flags ask. Matrices
 * act on row vectors, so in a product the left factor is applied first and the translation sits in
 * the fourth row.
 */
#include "scene/scene_object.h"

#include <array>
#include <bit>
#include <cmath>

#include "platform/d3dx.h"
#include "scene/box_drawing.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453292522222223;

float radians(float degrees) {
    return static_cast<float>(degrees * DEGREES_TO_RADIANS);
}

D3DMATRIX rotationX(float a) {
    float c = std::cos(a), s = std::sin(a);
    return matrixFromValues(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

D3DMATRIX rotationZ(float a) {
    float c = std::cos(a), s = std::sin(a);
    return matrixFromValues(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// The usual rotation about Y: +X turns towards -Z.
D3DMATRIX rotationY(float a) {
    float c = std::cos(a), s = std::sin(a);
    return matrixFromValues(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

// The heading rotation of the pose: +X turns towards +Z.
D3DMATRIX headingRotationY(float a) {
    float c = std::cos(a), s = std::sin(a);
    return matrixFromValues(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

D3DMATRIX translation(float x, float y, float z) {
    D3DMATRIX m = identityMatrix();
    m._41 = x;
    m._42 = y;
    m._43 = z;
    return m;
}

} // namespace

SceneObject::SceneObject()
    : local(identityMatrix()), world(identityMatrix()), inverseWorld(identityMatrix()),
      previousWorld(identityMatrix()), drawnFrom(identityMatrix()) {}

SceneObject::~SceneObject() = default;

void SceneObject::update(float) {
    // Both flags start at 1, so the first update builds everything. A rebuilt local forces a new
    // world. A parent that moved is not noticed here: the child needs worldDirty set to follow it.
    if (localDirty) {
        rebuildLocal();
        localDirty = 0;
        worldDirty = 1;
    }
    if (worldDirty) {
        rebuildWorld();
        worldDirty = 0;
    }
}

void SceneObject::render(IDirect3DDevice7* device) {
    // Without a texture of its own the object is drawn with whatever is still bound to stage 0.
    if (texture)
        device->SetTexture(0, texture);
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &world);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, MESH_FVF, vertices, vertexCount, indices,
                                 indexCount, 0);
    finishObjectRender(*this, device);
}

void SceneObject::translateLocal(float x, float y, float z) {
    // As the left factor, the step runs along the object's own axes. position and the dirty flags
    // stay as they were: world follows at the next rebuildWorld, and rebuildLocal discards the
    // move.
    D3DMATRIX step = translation(x, y, z);
    multiplyMatrices(&local, &step, &local);
}

// Takes radians, while setAngles takes degrees. Yaw goes in first, so the pitch turns about the X
// axis as the yaw left it.
void SceneObject::rotateLocal(float yaw, float pitch) {
    D3DMATRIX turn = rotationY(yaw);
    multiplyMatrices(&local, &turn, &local);
    turn = rotationX(pitch);
    multiplyMatrices(&local, &turn, &local);
}

void SceneObject::onCollision(SceneObject*, float, float, float) {}

// With a count of zero the collision tests settle for the box and do not ask for a part, so part
// may return null.
int32_t SceneObject::partCount() {
    return 0;
}

SceneObject* SceneObject::part(int32_t) {
    return nullptr;
}

// Stores degrees only; the matrices change at the next rebuildLocal, which update calls when
// localDirty is set.
void SceneObject::setAngles(float x, float z, float y) {
    angleX = x;
    angleZ = z;
    angleY = y;
}

void SceneObject::setPose(float x, float y, float z, float aX, float aZ, float aY) {
    position = {x, y, z};
    setAngles(aX, aZ, aY);
}

void SceneObject::rebuildLocal() {
    local = identityMatrix();
    // Each turn is the right factor, so the order is X, Z, then heading, about fixed axes.
    D3DMATRIX turn = rotationX(radians(angleX));
    multiplyMatrices(&local, &local, &turn);
    turn = rotationZ(radians(angleZ));
    multiplyMatrices(&local, &local, &turn);
    turn = headingRotationY(radians(angleY));
    multiplyMatrices(&local, &local, &turn);
    // Written last, so the turns do not swing the position about the origin.
    local._41 = position.x;
    local._42 = position.y;
    local._43 = position.z;
}

void SceneObject::rebuildWorld() {
    // Saved first, so previousWorld to world spans the latest move; a second call without a move
    // makes the two equal.
    previousWorld = world;
    if (parent)
        multiplyMatrices(&world, &local, &parent->world);
    else
        world = local;
    D3DXMatrixInverse(&inverseWorld, nullptr, &world);
    worldPosition = {world._41, world._42, world._43};
}

MeshVertex makeVertex(D3DVECTOR position, D3DVECTOR normal, float tu, float tv) {
    return {position.x, position.y, position.z, normal.x, normal.y, normal.z, tu, tv};
}

D3DMATRIX* multiplyMatrices(D3DMATRIX* out, const D3DMATRIX* a, const D3DMATRIX* b) {
    using Elements = std::array<float, 16>; // row order: e[row * 4 + column]
    // Copies, so writing out cannot disturb an operand it shares. _41, for example, is row 3,
    // column 0: element 12.
    const Elements x = std::bit_cast<Elements>(*a);
    const Elements y = std::bit_cast<Elements>(*b);
    Elements product;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += x[row * 4 + k] * y[k * 4 + column];
            product[row * 4 + column] = sum;
        }
    *out = std::bit_cast<D3DMATRIX>(product);
    return out;
}

D3DMATRIX matrixFromValues(float m11, float m12, float m13, float m14, float m21, float m22,
                           float m23, float m24, float m31, float m32, float m33, float m34,
                           float m41, float m42, float m43, float m44) {
    return {m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44};
}

D3DMATRIX identityMatrix() {
    return matrixFromValues(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}
