// The flat-shaded meshes of the arena: the crate, the gauge bar and the ground decal. Every
// triangle is wound to show on the outside (clockwise as seen from there in the left-handed
// frame: the normal from the winding, (v1 - v0) x (v2 - v0), points outward) and agrees with
// the normal its first vertex carries for flat shading; their tables hold the corners and
// texture quarters they must, checked at a few vertices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/ground_decal.h"
#include "tests/support/mesh_geometry.h"

namespace {

using namespace mesh_geometry;

struct SpotVertex {
    uint32_t index;
    MeshVertex vertex;
};

struct FlatMesh {
    const char* name;
    std::function<std::unique_ptr<SceneObject>()> make;
    // Outward is away from this point inside a closed shape; for a sheet, this direction.
    bool sheet;
    Vec inside;
    std::vector<SpotVertex> spots;
};

void PrintTo(const FlatMesh& mesh, std::ostream* out) {
    *out << mesh.name;
}

template <class T> std::function<std::unique_ptr<SceneObject>()> maker() {
    return [] { return std::make_unique<T>(); };
}

const FlatMesh FLAT_MESHES[] = {
    // A cube of edge 4 around its origin; the sides in the texture's quarters.
    {"Crate",
     maker<Crate>(),
     false,
     {0, 0, 0},
     {{0, {-2, -2, 2, -1, 0, 0, 0, 0.25f}},
      {5, {2, 2, -2, 1, 0, 0, 0.5f, 0.5f}},
      {8, {-2, -2, 2, 0, 0, 1, 0.25f, 0}},
      {11, {2, -2, -2, 0, 0, 1, 0.5f, 0.75f}}}},
    // A bar from x = -6 to 0.5, 0.2 tall and 0.4 deep; its texture's bar in the lower half.
    {"GaugeBar",
     maker<GaugeBar>(),
     false,
     {-2.75f, 0, 0},
     {{0, {0.5f, 0.1f, 0.2f, 1, 0, 0, 1, 0.5f}},
      {3, {-6, 0.1f, 0.2f, 0, 1, 0, 0, 0}},
      {7, {-6, -0.1f, -0.2f, 0, 0, -1, 0, 0.75f}}}},
    // A sheet 30 by 21 on the floor, the picture turned to read from the arena's +z side.
    {"GroundDecal",
     maker<GroundDecal>(),
     true,
     {0, 1, 0},
     {{0, {-15, 0, -10.5f, 0, 1, 0, 1, 1}}, {3, {15, 0, 10.5f, 0, 1, 0, 0, 0}}}},
};

class FlatMeshes : public testing::TestWithParam<FlatMesh> {};

TEST_P(FlatMeshes, EveryTriangleShowsOnTheOutsideAndCarriesItsFaceNormalFirst) {
    auto mesh = GetParam().make();
    ASSERT_GT(mesh->indexCount, 0u);
    const MeshVertex* v = mesh->vertices;
    for (uint32_t i = 0; i < mesh->indexCount; i += 3) {
        const uint16_t* t = mesh->indices + i;
        ASSERT_LT(t[0], mesh->vertexCount);
        ASSERT_LT(t[1], mesh->vertexCount);
        ASSERT_LT(t[2], mesh->vertexCount);
        Vec face = windingNormal(v, t);
        Vec centroid = {(v[t[0]].x + v[t[1]].x + v[t[2]].x) / 3,
                        (v[t[0]].y + v[t[1]].y + v[t[2]].y) / 3,
                        (v[t[0]].z + v[t[1]].z + v[t[2]].z) / 3};
        Vec outward = GetParam().sheet ? GetParam().inside : sub(centroid, GetParam().inside);
        SCOPED_TRACE("triangle " + std::to_string(i / 3));
        ASSERT_GT(dot(face, face), 1e-8f) << "degenerate";
        EXPECT_GT(dot(face, outward), 0);
        EXPECT_GT(dot(face, normalOf(v[t[0]])), 0);
    }
}

TEST_P(FlatMeshes, TablesHoldTheirValuesAtSpotVertices) {
    auto mesh = GetParam().make();
    for (const SpotVertex& spot : GetParam().spots) {
        ASSERT_LT(spot.index, mesh->vertexCount);
        const MeshVertex& v = mesh->vertices[spot.index];
        const MeshVertex& e = spot.vertex;
        EXPECT_THAT(
            (std::vector<float>{v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv}),
            testing::Pointwise(testing::FloatEq(),
                               std::vector<float>{e.x, e.y, e.z, e.nx, e.ny, e.nz, e.tu, e.tv}))
            << "vertex " << spot.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, FlatMeshes, testing::ValuesIn(FLAT_MESHES),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
