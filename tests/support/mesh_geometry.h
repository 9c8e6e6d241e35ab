// Vector arithmetic on mesh vertices for the tests that check the meshes' winding and normals.
#pragma once

#include <cstdint>

#include "scene/scene_object.h"

namespace mesh_geometry {

struct Vec {
    float x, y, z;
};

inline Vec sub(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec positionOf(const MeshVertex& v) {
    return {v.x, v.y, v.z};
}
inline Vec normalOf(const MeshVertex& v) {
    return {v.nx, v.ny, v.nz};
}
// The normal its winding gives the triangle t of v: (v1 - v0) x (v2 - v0).
inline Vec windingNormal(const MeshVertex* v, const uint16_t* t) {
    return cross(sub(positionOf(v[t[1]]), positionOf(v[t[0]])),
                 sub(positionOf(v[t[2]]), positionOf(v[t[0]])));
}

} // namespace mesh_geometry
