// The base of every 3D object: pose, matrices, parent, velocity, mesh, collision box and flags.
#pragma once

#include <cstdint>

#include "platform/d3d.h"

class Playfield;

// The one vertex layout of every mesh: position, normal, texture coordinates (32 bytes).
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float tu, tv;
};
static_assert(sizeof(MeshVertex) == 32);
constexpr DWORD MESH_FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// Object flags.
constexpr uint32_t FLAG_DRAWN = 1;
constexpr uint32_t FLAG_UPDATED = 2;
constexpr uint32_t FLAG_REMOVE = 4;

// Kind codes.
constexpr int32_t KIND_SHELL = 5;

// Collision classes.
constexpr int32_t CLASS_SOLID = 1;
constexpr int32_t CLASS_PASSIVE = 2;

// Axis-aligned box in the object's own frame.
struct CollisionBox {
    float minX, maxX, minY, maxY, minZ, maxZ;
};

// One swept test: the path from start along delta, and what a hit writes.
struct SegmentQuery {
    D3DVECTOR start;
    D3DVECTOR delta;
    float fraction;
    class SceneObject* hitObject;
};

class SceneObject {
  public:
    SceneObject();
    virtual void update(float time);
    virtual void render(IDirect3DDevice7* device);
    virtual void translateLocal(float x, float y, float z);
    virtual void rotateLocal(float yaw, float pitch);
    virtual void onCollision(SceneObject* other, float dx, float dy, float dz);
    virtual int32_t partCount();
    virtual SceneObject* part(int32_t index);
    virtual ~SceneObject();

    void setAngles(float angleX, float angleZ, float angleY);
    void setPose(float x, float y, float z, float angleX, float angleZ, float angleY);
    void rebuildLocal();
    void rebuildWorld();
    // Draws the collision box as twelve lines; only the box-drawing program defines it.
    void drawBox(IDirect3DDevice7* device);

    // Collision tests.
    bool segmentHitsBox(SegmentQuery* query);
    bool segmentHits(SegmentQuery* query);
    bool overlapsOnOwnAxes(SceneObject* other);
    bool overlaps(SceneObject* other);

    float angleX = 0, angleZ = 0, angleY = 0;
    SceneObject* parent = nullptr;
    D3DVECTOR velocity = {0, 0, 0};
    D3DVECTOR worldPosition = {0, 0, 0};
    D3DVECTOR position = {0, 0, 0};
    D3DMATRIX local;
    D3DMATRIX world;
    IDirectDrawSurface7* texture = nullptr;
    D3DMATRIX inverseWorld;
    D3DMATRIX previousWorld;
    CollisionBox box = {-1, 1, -1, 1, -1, 1};
    MeshVertex* vertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int32_t tankState = 0;
    uint32_t localDirty = 1;
    uint32_t worldDirty = 1;
    Playfield* playfield = nullptr;
    uint32_t underTest = 0;
    uint32_t flags = FLAG_DRAWN | FLAG_UPDATED;
    int32_t kindCode = 0;
    int32_t collisionClass = CLASS_SOLID;
    uint32_t wholeBox = 1;
    // For drawing only: the world matrix as the step before the newest left it, and the frame
    // loop's mark of when it was kept (game/drawn_motion.h). No part of the match state.
    D3DMATRIX drawnFrom;
    uint32_t drawnFromMark = 0;
};

MeshVertex makeVertex(D3DVECTOR position, D3DVECTOR normal, float tu, float tv);
// out = a x b; out may be one of the operands.
D3DMATRIX* multiplyMatrices(D3DMATRIX* out, const D3DMATRIX* a, const D3DMATRIX* b);
D3DMATRIX matrixFromValues(float m11, float m12, float m13, float m14, float m21, float m22,
                           float m23, float m24, float m31, float m32, float m33, float m34,
                           float m41, float m42, float m43, float m44);
D3DMATRIX identityMatrix();
