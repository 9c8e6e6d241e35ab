#include "tank/ground_plane.h"

#include "playfield/mesh_arrays.h"

namespace {
// The texture repeats 5.98 times along each side under wrapping addressing.
constexpr MeshRow GROUND_VERTICES[] = {
    {{50, 0, 30}, {0, 1, 0}, 2.99f, 2.99f},
    {{-50, 0, 30}, {0, 1, 0}, -2.99f, 2.99f},
    {{-50, 0, -30}, {0, 1, 0}, -2.99f, -2.99f},
    {{50, 0, -30}, {0, 1, 0}, 2.99f, -2.99f},
};
// Clockwise from above: only the upper side shows.
constexpr uint16_t GROUND_INDICES[] = {0, 2, 1, 0, 3, 2};
} // namespace

GroundPlane::GroundPlane() {
    buildMesh(*this, GROUND_VERTICES, 4, GROUND_INDICES, 6);
    box = {0, 0, 0, 0, 0, 0};
    collisionClass = CLASS_PASSIVE;
}

// The match setup builds the matrices once; they never change.
void GroundPlane::update(float) {}

GroundPlane::~GroundPlane() {
    freeMesh(*this);
}
