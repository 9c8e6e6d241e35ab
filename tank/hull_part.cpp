// The hull: the body between the tracks and the two track fenders, hanging below the origin.
// The fender on the -z side is tabled; its back faces and the mirrored fender on the +z side are
// derived from it.
#include <algorithm>
#include <iterator>

#include "tank/part_mesh.h"
#include "tank/tank_parts.h"

namespace {
// The fender on the -z side: flat top, front and rear slopes, and the inner wall at z = -1.
constexpr MeshRow FENDER_VERTICES[] = {
    {{3, 0, -2.5f}, {0, 1, 0}, 0.53125f, 0.875f},
    {{3, 0, -1}, {0, 1, 0}, 0.4375f, 0.875f},
    {{-3, 0, -1}, {0, 1, 0}, 0.4375f, 0.125f},
    {{-3, 0, -2.5f}, {0, 1, 0}, 0.53125f, 0.125f},
    {{3.7f, -0.7f, -2.5f}, {0.7f, 0.7f, 0}, 0.53125f, 1},
    {{3.7f, -0.7f, -1}, {0.7f, 0.7f, 0}, 0.4375f, 1},
    {{-3.7f, -0.7f, -2.5f}, {-0.7f, 0.7f, 0}, 0.53125f, 0},
    {{-3.7f, -0.7f, -1}, {-0.7f, 0.7f, 0}, 0.4375f, 0},
    {{3.7f, -0.7f, -1}, {0, 0, 1}, 0.375f, 1},
    {{3, 0, -1}, {0, 0, 1}, 0.4375f, 0.875f},
    {{-3, 0, -1}, {0, 0, 1}, 0.4375f, 0.125f},
    {{-3.7f, -0.7f, -1}, {0, 0, 1}, 0.375f, 0},
};

constexpr uint16_t FENDER_INDICES[] = {
    0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 5, 4, 2, 3, 6, 2, 6, 7, 8, 9, 10, 8, 10, 11,
};

// The body between the fenders: nose facets, deck, rear face and bottom; open at its sides.
constexpr MeshRow BODY_VERTICES[] = {
    {{2.5f, -0.7f, -1.01f}, {0, -1, 0}, 0.6875f, 0.75f},
    {{2.5f, -0.7f, 1.01f}, {0, -1, 0}, 0.8125f, 0.75f},
    {{2.85f, -0.35f, -1.01f}, {1, 0, 0}, 0.6875f, 0.6875f},
    {{2.85f, -0.35f, 1.01f}, {1, 0, 0}, 0.8125f, 0.6875f},
    {{2.5f, 0, -1.01f}, {0, 1, 0}, 0.6875f, 0.625f},
    {{2.5f, 0, 1.01f}, {0, 1, 0}, 0.8125f, 0.625f},
    {{-2.5f, 0, -1.01f}, {0, 1, 0}, 0.6875f, 0},
    {{-2.5f, 0, 1.01f}, {0, 1, 0}, 0.8125f, 0},
    {{-2.5f, 0, -1.01f}, {-1, 0, 0}, 0.9375f, 0},
    {{-2.5f, 0, 1.01f}, {-1, 0, 0}, 0.8125f, 0},
    {{-2.5f, -0.7f, -1.01f}, {-1, 0, 0}, 0.9375f, 0.125f},
    {{-2.5f, -0.7f, 1.01f}, {-1, 0, 0}, 0.8125f, 0.125f},
    {{-2.5f, -0.7f, -1.01f}, {0, -1, 0}, 0.9375f, 0.125f},
    {{-2.5f, -0.7f, 1.01f}, {0, -1, 0}, 0.8125f, 0.125f},
    {{2.5f, -0.7f, -1.01f}, {0, -1, 0}, 0.9375f, 0.75f},
    {{2.5f, -0.7f, 1.01f}, {0, -1, 0}, 0.8125f, 0.75f},
};

constexpr uint16_t BODY_INDICES[] = {
    49, 48, 50, 49, 50, 51, 51, 50, 52, 51, 52, 53, 53, 52, 54,
    53, 54, 55, 57, 56, 58, 57, 58, 59, 61, 60, 62, 61, 62, 63,
};

constexpr int FENDER_VERTEX_COUNT = std::size(FENDER_VERTICES);
constexpr int FENDER_INDEX_COUNT = std::size(FENDER_INDICES);
constexpr int SIDE_VERTEX_COUNT = 2 * FENDER_VERTEX_COUNT; // a fender with its back faces
constexpr int SIDE_INDEX_COUNT = 2 * FENDER_INDEX_COUNT;
constexpr int BODY_FIRST_VERTEX = 2 * SIDE_VERTEX_COUNT;
constexpr int BODY_FIRST_INDEX = 2 * SIDE_INDEX_COUNT;
constexpr int HULL_VERTEX_COUNT = BODY_FIRST_VERTEX + std::size(BODY_VERTICES);
constexpr int HULL_INDEX_COUNT = BODY_FIRST_INDEX + std::size(BODY_INDICES);

// Copies count indices (whole triangles) from in to out, adding base to each and swapping the
// second and third index of every triangle, which turns it to face the other way.
void copyReversed(uint16_t* out, const uint16_t* in, int count, int base) {
    for (int i = 0; i < count; i += 3) {
        out[i] = static_cast<uint16_t>(in[i] + base);
        out[i + 1] = static_cast<uint16_t>(in[i + 2] + base);
        out[i + 2] = static_cast<uint16_t>(in[i + 1] + base);
    }
}

// The back faces of the fender: normals negated and the texture's u mirrored.
void writeFenderBackFaces(MeshVertex* vertices, uint16_t* indices) {
    for (int k = 0; k < FENDER_VERTEX_COUNT; ++k) {
        MeshVertex v = vertices[k];
        v.nx = -v.nx;
        v.ny = -v.ny;
        v.nz = -v.nz;
        v.tu = 1.0625f - v.tu;
        vertices[FENDER_VERTEX_COUNT + k] = v;
    }
    copyReversed(indices + FENDER_INDEX_COUNT, indices, FENDER_INDEX_COUNT, FENDER_VERTEX_COUNT);
}

// The fender on the +z side: the -z side with its back faces, mirrored across z = 0.
void writeMirroredFender(MeshVertex* vertices, uint16_t* indices) {
    for (int k = 0; k < SIDE_VERTEX_COUNT; ++k) {
        MeshVertex v = vertices[k];
        v.z = -v.z;
        v.nz = -v.nz;
        vertices[SIDE_VERTEX_COUNT + k] = v;
    }
    copyReversed(indices + SIDE_INDEX_COUNT, indices, SIDE_INDEX_COUNT, SIDE_VERTEX_COUNT);
}
} // namespace

HullPart::HullPart() {
    box = {-3.7f, 3.7f, -0.7f, 0, -2.5f, 2.5f};
    if (!allocateMesh(*this, HULL_VERTEX_COUNT, HULL_INDEX_COUNT)) {
        return;
    }
    copyRows(vertices, FENDER_VERTICES, FENDER_VERTEX_COUNT);
    std::copy(std::begin(FENDER_INDICES), std::end(FENDER_INDICES), indices);
    writeFenderBackFaces(vertices, indices);
    writeMirroredFender(vertices, indices);
    copyRows(vertices + BODY_FIRST_VERTEX, BODY_VERTICES, std::size(BODY_VERTICES));
    std::copy(std::begin(BODY_INDICES), std::end(BODY_INDICES), indices + BODY_FIRST_INDEX);
}

HullPart::~HullPart() {
    freeMesh(*this);
}
