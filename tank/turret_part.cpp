// The turret: an eight-sided base rising to a square roof with a centre vertex; the base is open.
#include <iterator>

#include "playfield/mesh_arrays.h"
#include "tank/tank_parts.h"

namespace {
// Feeds the turret to buildMesh from two constant tables, and gives the mesh back in the
// destructor. Rows 0 to 7 are the base ring at y = 0, 8 to 11 the roof corners at y = 1.5, and 12
// the roof centre. The index table refers to rows by position, so moving or inserting a row means
// renumbering the indices.
constexpr MeshRow TURRET_VERTICES[] = {
    {{-1, 0, -2}, {0, 0.63f, -0.77f}, 0, 0.25f},
    {{1, 0, -2}, {0, 0.63f, -0.77f}, 0, 0.5f},
    {{2, 0, -1}, {0.77f, 0.63f, 0}, 0.125f, 0.75f},
    {{2, 0, 1}, {0.77f, 0.63f, 0}, 0.25f, 0.75f},
    {{1, 0, 2}, {0, 0.63f, 0.77f}, 0.375f, 0.5f},
    {{-1, 0, 2}, {0, 0.63f, 0.77f}, 0.375f, 0.25f},
    {{-2, 0, 1}, {-0.77f, 0.63f, 0}, 0.25f, 0},
    {{-2, 0, -1}, {-0.77f, 0.63f, 0}, 0.125f, 0},
    {{-1, 1.5f, -1}, {-0.31f, 0.89f, -0.31f}, 0.125f, 0.25f},
    {{1, 1.5f, -1}, {0.31f, 0.89f, -0.31f}, 0.125f, 0.5f},
    {{1, 1.5f, 1}, {0.31f, 0.89f, 0.31f}, 0.25f, 0.5f},
    {{-1, 1.5f, 1}, {-0.31f, 0.89f, 0.31f}, 0.25f, 0.25f},
    {{0, 1.5f, 0}, {0, 1, 0}, 0.1875f, 0.375f},
};

// Sixteen triangles: the first twelve join the base ring to the roof corners, the last four fan
// around vertex 12.
constexpr uint16_t TURRET_INDICES[] = {
    0, 8,  9, 0, 9,  1, 1, 9, 2, 2, 9, 10, 2,  10, 3, 3,  10, 4, 4,  10, 11, 4,  11, 5,
    5, 11, 6, 6, 11, 8, 6, 8, 7, 7, 8, 0,  12, 9,  8, 12, 10, 9, 12, 11, 10, 12, 8,  11,
};

constexpr int TURRET_VERTEX_COUNT = std::size(TURRET_VERTICES);
constexpr int TURRET_INDEX_COUNT = std::size(TURRET_INDICES);
} // namespace

TurretPart::TurretPart() {
    // Written by hand from the extremes of the vertex table, so it has to follow any change there.
    box = {-2, 2, 0, 1.5f, -2, 2};
    buildMesh(*this, TURRET_VERTICES, TURRET_VERTEX_COUNT, TURRET_INDICES, TURRET_INDEX_COUNT);
}

TurretPart::~TurretPart() {
    freeMesh(*this);
}
