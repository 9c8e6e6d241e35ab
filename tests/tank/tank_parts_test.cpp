// The generated part meshes: counts, boxes, tabled values, winding, and the tread scroll.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/match_rules.h"
#include "tank/ground_plane.h"
#include "tank/tank_parts.h"
#include "tests/support/mesh_geometry.h"

namespace {

using namespace mesh_geometry;

// What one part's mesh must look like. It holds a factory and not a part, so each test builds a
// fresh mesh of its own.
struct PartCase {
    std::string name;
    std::function<std::unique_ptr<SceneObject>()> make;
    uint32_t vertexCount;
    uint32_t indexCount;
    CollisionBox box;
    // Triangles from this index on face a fixed direction instead of their vertex normals:
    // the barrel's muzzle cone is meant to be seen from in front of the muzzle.
    uint32_t fixedFacingFrom;
    // Read only for triangles from fixedFacingFrom on. Where that equals indexCount, as in all
    // rows but the barrel's, the empty vector is never used.
    Vec fixedFacing;
};

// Wraps the construction of any part type in one common function type, so different parts can
// share a table; nothing is built until the function is called.
template <class T> std::function<std::unique_ptr<SceneObject>()> maker() {
    return [] { return std::make_unique<T>(); };
}

// The barrel's numbers follow from its six sides: a tip and two rings of six make 13 vertices, the
// tube takes 6 * 2 * 3 = 36 indices, and the cone adds 6 * 3 = 18 to reach 54.
const PartCase PART_CASES[] = {
    {"Turret", maker<TurretPart>(), 13, 48, {-2, 2, 0, 1.5f, -2, 2}, 48, {}},
    {"Barrel", maker<BarrelPart>(), 13, 54, {0, 6, -0.2f, 0.2f, -0.2f, 0.2f}, 36, {1, 0, 0}},
    {"Hull", maker<HullPart>(), 64, 126, {-3.7f, 3.7f, -0.7f, 0, -2.5f, 2.5f}, 126, {}},
    {"Track", maker<TrackPart>(), 36, 84, {-3.27f, 3.27f, -0.75f, 0.75f, -0.75f, 0.75f}, 84, {}},
};

class PartMesh : public testing::TestWithParam<PartCase> {};

TEST_P(PartMesh, HasItsCountsAndBox) {
    const PartCase& c = GetParam();
    auto part = c.make();
    EXPECT_EQ(part->vertexCount, c.vertexCount);
    EXPECT_EQ(part->indexCount, c.indexCount);
    ASSERT_NE(part->vertices, nullptr);
    ASSERT_NE(part->indices, nullptr);
    const CollisionBox& b = part->box;
    EXPECT_THAT((std::vector<float>{b.minX, b.maxX, b.minY, b.maxY, b.minZ, b.maxZ}),
                testing::Pointwise(testing::FloatEq(),
                                   std::vector<float>{c.box.minX, c.box.maxX, c.box.minY,
                                                      c.box.maxY, c.box.minZ, c.box.maxZ}));
}

// Clockwise as seen from outside, in the left-handed frame: the face normal from the winding,
// (v1 - v0) x (v2 - v0), points to the side that shows.
TEST_P(PartMesh, EveryTriangleFacesOutward) {
    const PartCase& c = GetParam();
    auto part = c.make();
    // Stops on a wrong count, since fixedFacingFrom would then no longer mark the right triangle.
    ASSERT_EQ(part->indexCount, c.indexCount);
    for (uint32_t i = 0; i < part->indexCount; i += 3) {
        const uint16_t* t = part->indices + i;
        // The indices are checked before they are used to read vertices, so a bad table fails the
        // test instead of reading past the mesh.
        ASSERT_LT(t[0], part->vertexCount);
        ASSERT_LT(t[1], part->vertexCount);
        ASSERT_LT(t[2], part->vertexCount);
        const MeshVertex* v = part->vertices;
        Vec face = windingNormal(v, t);
        SCOPED_TRACE("triangle " + std::to_string(i / 3) + ": " + std::to_string(t[0]) + "-" +
                     std::to_string(t[1]) + "-" + std::to_string(t[2]));
        // A triangle without area has a zero normal and no facing at all; this reports it as such
        // before the direction checks.
        ASSERT_GT(dot(face, face), 1e-8f) << "degenerate";
        // For the barrel this starts at triangle 12. The cone's tip has the normal (-1, 0, 0)
        // while its faces show toward +x, so the check against vertex normals would reject them.
        if (i >= c.fixedFacingFrom) {
            EXPECT_GT(dot(face, c.fixedFacing), 0);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            // Vertex normals may be blended across neighbouring faces, so they need not equal the
            // face normal, only lie less than 90 degrees from it.
            EXPECT_GT(dot(face, normalOf(v[t[k]])), 0) << "against the normal of " << t[k];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, PartMesh, testing::ValuesIn(PART_CASES),
                         [](const testing::TestParamInfo<PartCase>& info) {
                             // The row's name becomes the end of the test's name, so names must be
                             // unique within the table and hold only characters GoogleTest accepts
                             // there.
                             return info.param.name;
                         });

// Each mesh table, tabled or generated, at a few vertices: a single wrong position, normal or
// texture coordinate shows as a dent, a wrong shade or a misplaced piece of the texture.
struct SpotVertex {
    uint32_t index;
    MeshVertex vertex;
};

struct SpotTable {
    std::string name;
    std::function<std::unique_ptr<SceneObject>()> make;
    std::vector<SpotVertex> spots;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SpotTable;
// failures then show the mesh's name instead of raw bytes.
void PrintTo(const SpotTable& table, std::ostream* out) {
    *out << table.name;
}

// Values run position, normal, then tu and tv. Barrel vertex 9 shows how they arise: it is the
// third of the muzzle ring, 120 degrees from the top, so y = 0.2 * -0.5 = -0.1 and z = 0.2 *
// 0.8660254 = 0.1732051.
const SpotTable SPOT_TABLES[] = {
    {"Turret",
     maker<TurretPart>(),
     {{0, {-1, 0, -2, 0, 0.63f, -0.77f, 0, 0.25f}},
      {8, {-1, 1.5f, -1, -0.31f, 0.89f, -0.31f, 0.125f, 0.25f}},
      {12, {0, 1.5f, 0, 0, 1, 0, 0.1875f, 0.375f}}}},
    {"Barrel",
     maker<BarrelPart>(),
     {{0, {5, 0, 0, -1, 0, 0, 0.3125f, 0.78125f}},
      {1, {0, 0.2f, 0, 0, 1, 0, 0, 0.765625f}},
      {9, {6, -0.1f, 0.1732051f, 0, -0.5f, 0.8660254f, 0.25f, 0.7890625f}}}},
    {"Hull",
     maker<HullPart>(),
     {{0, {3, 0, -2.5f, 0, 1, 0, 0.53125f, 0.875f}},
      {11, {-3.7f, -0.7f, -1, 0, 0, 1, 0.375f, 0}},
      {48, {2.5f, -0.7f, -1.01f, 0, -1, 0, 0.6875f, 0.75f}},
      {63, {2.5f, -0.7f, 1.01f, 0, -1, 0, 0.8125f, 0.75f}}}},
    {"Track",
     maker<TrackPart>(),
     {{0, {2.625f, -0.75f, 0.75f, 0, 0, 1, 0.75f, 0.9375f}},
      {18, {3.27f, -0.375f, 0.75f, 0.866f, -0.5f, 0, 0.046875f, 0.875f}},
      {35, {2.625f, -0.75f, -0.75f, 0, -1, 0, 0.328125f, 1}}}},
    {"Ground",
     maker<GroundPlane>(),
     {{0, {50, 0, 30, 0, 1, 0, 2.99f, 2.99f}}, {2, {-50, 0, -30, 0, 1, 0, -2.99f, -2.99f}}}},
};

class PartTables : public testing::TestWithParam<SpotTable> {};

TEST_P(PartTables, HoldTheirValuesAtSpotVertices) {
    auto part = GetParam().make();
    for (const SpotVertex& spot : GetParam().spots) {
        ASSERT_LT(spot.index, part->vertexCount);
        const MeshVertex& v = part->vertices[spot.index];
        const MeshVertex& e = spot.vertex;
        // The tolerance is absolute because generated coordinates can miss zero by a tiny rounding
        // remainder, which a comparison relative to the value would reject.
        EXPECT_THAT(
            (std::vector<float>{v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv}),
            testing::Pointwise(testing::FloatNear(1e-6f),
                               std::vector<float>{e.x, e.y, e.z, e.nx, e.ny, e.nz, e.tu, e.tv}))
            << "vertex " << spot.index;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, PartTables, testing::ValuesIn(SPOT_TABLES),
                         [](const testing::TestParamInfo<SpotTable>& info) {
                             return info.param.name;
                         });

// Six vertices stand 60 degrees apart, so vertex 3 is the bottom, and vertices 1 and 5 share a
// height.
TEST(MakeRing, StartsAtTheTopAndBlendsTvByHeight) {
    MeshVertex ring[6];
    makeRing(ring, 0, 0, 0, 0.2f, 6, 0.25f, 0.765625f, 0.796875f);
    EXPECT_FLOAT_EQ(ring[0].x, 0);
    EXPECT_FLOAT_EQ(ring[0].y, 0.2f);
    EXPECT_FLOAT_EQ(ring[0].z, 0);
    EXPECT_FLOAT_EQ(ring[0].ny, 1);
    EXPECT_FLOAT_EQ(ring[0].tu, 0.25f);
    EXPECT_FLOAT_EQ(ring[0].tv, 0.765625f);
    EXPECT_FLOAT_EQ(ring[3].y, -0.2f);
    // The sine of a rounded half turn isn't exactly zero, hence a tolerance here and for nz.
    EXPECT_NEAR(ring[3].z, 0, 1e-6);
    EXPECT_FLOAT_EQ(ring[3].ny, -1);
    EXPECT_NEAR(ring[3].nz, 0, 1e-6);
    EXPECT_FLOAT_EQ(ring[3].tv, 0.796875f);
    // Vertex 1 is at y = 0.2 * 0.5 = 0.1, a quarter of the way from top to bottom, so tv =
    // 0.765625 + 0.25 * 0.03125 = 0.7734375.
    EXPECT_FLOAT_EQ(ring[1].tv, 0.7734375f);
    EXPECT_FLOAT_EQ(ring[5].tv, 0.7734375f);
    // The second vertex lies 60 degrees on toward +z, the last one toward -z.
    EXPECT_GT(ring[1].z, 0);
    EXPECT_LT(ring[5].z, 0);
}

TEST(RingOperations, WriteNothingForFewerThanTwo) {
    // The sevens, like the 99s below, are markers: any write by the calls would replace them.
    MeshVertex vertex = {7, 7, 7, 7, 7, 7, 7, 7};
    makeRing(&vertex, 0, 0, 0, 1, 1, 0, 0, 0);
    EXPECT_FLOAT_EQ(vertex.x, 7);
    EXPECT_FLOAT_EQ(vertex.tv, 7);
    std::vector<uint16_t> indices(6, 99);
    stitchRings(indices.data(), 0, 1, 1);
    fanToPoint(indices.data(), 0, 1, 1);
    stitchRings(indices.data(), 0, 1, 0);
    fanToPoint(indices.data(), 0, 1, 0);
    EXPECT_THAT(indices, testing::Each(99));
}

TEST(BarrelPart, ClosesTheTubeAndTheMuzzleCone) {
    BarrelPart barrel;
    ASSERT_EQ(barrel.indexCount, 54u);
    // Each side of the tube takes six indices, so the sixth starts at 30. It must join vertex 6
    // back to 1 and 12 back to 7, or the tube stays open along one edge.
    std::vector<uint16_t> lastTube(barrel.indices + 30, barrel.indices + 36);
    std::vector<uint16_t> lastCone(barrel.indices + 51, barrel.indices + 54);
    EXPECT_THAT(lastTube, testing::ElementsAre(6, 1, 12, 1, 7, 12));
    EXPECT_THAT(lastCone, testing::ElementsAre(12, 7, 0));
    // The tip at x = 5 lies behind the muzzle ring at x = 6, so the cone sinks into the barrel.
    EXPECT_FLOAT_EQ(barrel.vertices[0].x, 5);
    EXPECT_FLOAT_EQ(barrel.vertices[7].x, 6);
    EXPECT_FLOAT_EQ(barrel.vertices[7].tu, 0.25f);
}

// Vertex 13 is a back face of the fender's top; vertex 44 the +z fender's copy of a back face of
// the inner wall.
TEST(HullPart, DerivesBackFacesAndTheMirroredFender) {
    HullPart hull;
    // Guards the reads of vertices 13 and 44 below.
    ASSERT_EQ(hull.vertexCount, 64u);
    struct Expected {
        int index;
        MeshVertex vertex;
    };
    const Expected cases[] = {
        {13, {3, 0, -1, 0, -1, 0, 0.625f, 0.875f}},
        {44, {3.7f, -0.7f, 1, 0, 0, 1, 0.6875f, 1}},
    };
    for (const Expected& e : cases) {
        const MeshVertex& v = hull.vertices[e.index];
        SCOPED_TRACE("vertex " + std::to_string(e.index));
        EXPECT_THAT((std::vector<float>{v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv}),
                    testing::Pointwise(testing::FloatEq(),
                                       std::vector<float>{e.vertex.x, e.vertex.y, e.vertex.z,
                                                          e.vertex.nx, e.vertex.ny, e.vertex.nz,
                                                          e.vertex.tu, e.vertex.tv}));
    }
}

struct TreadCase {
    const char* name;
    float phase;
    float rate;
    float expectedPhase;
};

class TreadScroll : public testing::TestWithParam<TreadCase> {
  protected:
    // StepTime is global, so it is put back even after a failed assertion, lest later tests run
    // with this step length.
    void TearDown() override { StepTime = 0; }
};

// Vertices 16-35 are the band, in pairs sharing a base tu; the side plates (0-15) never scroll.
constexpr float BAND_BASE_TU[] = {0.015625f, 0.046875f, 0.078125f, 0.109375f, 0.328125f,
                                  0.015625f, 0.046875f, 0.078125f, 0.109375f, 0.328125f};

TEST_P(TreadScroll, AdvancesThePhaseAndShiftsOnlyTheBand) {
    const TreadCase& c = GetParam();
    TrackPart track;
    ASSERT_EQ(track.vertexCount, 36u);
    // Copied before the update, which changes the track's own vertices in place.
    std::vector<MeshVertex> base(track.vertices, track.vertices + track.vertexCount);
    track.phase = c.phase;
    track.setRate(c.rate);
    StepTime = 0.025f;
    // The argument is 0, yet the phase must move, so the advance has to come from StepTime.
    track.update(0);
    EXPECT_NEAR(track.phase, c.expectedPhase, 1e-6);
    for (uint32_t i = 0; i < track.vertexCount; ++i) {
        // Each pair shares one entry: vertices 24 and 25 both give (24 - 16) / 2 = 4 and (25 - 16)
        // / 2 = 4, the base 0.328125. A whole phase shifts tu by 0.03125.
        float expected = i < 16 ? base[i].tu : BAND_BASE_TU[(i - 16) / 2] + track.phase * 0.03125f;
        EXPECT_FLOAT_EQ(track.vertices[i].tu, expected) << "vertex " << i;
        EXPECT_FLOAT_EQ(track.vertices[i].tv, base[i].tv) << "vertex " << i;
    }
    // Uses the expected phase and not the track's own, so a wrong phase can't cancel out: for
    // WrapsForward, 0.328125 + 0.15 * 0.03125 = 0.3328125.
    EXPECT_NEAR(track.vertices[24].tu, 0.328125f + c.expectedPhase * 0.03125f, 1e-7);
}

// With a step of 0.025, 0.9 + 10 * 0.025 = 1.15 wraps to 0.15, and 0.1 - 6 * 0.025 = -0.05 wraps
// to 0.95.
INSTANTIATE_TEST_SUITE_P(Track, TreadScroll,
                         testing::Values(TreadCase{"WrapsForward", 0.9f, 10, 0.15f},
                                         TreadCase{"WrapsBackward", 0.1f, -6, 0.95f},
                                         TreadCase{"StandsStillAtRateZero", 0.3f, 0, 0.3f}),
                         [](const testing::TestParamInfo<TreadCase>& info) {
                             return info.param.name;
                         });

} // namespace
