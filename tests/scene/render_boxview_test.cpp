// The box-drawing program: every base-drawn object is followed by its collision box.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "scene/scene_object.h"
#include "tests/support/recording_device.h"

namespace {

// Which textures exist before the render: one on the object, one already bound to stage 0, or
// neither.
struct BoundCase {
    const char* what;
    bool objectHasTexture;
    bool stageHasTexture;
};

class BoxView : public testing::TestWithParam<BoundCase> {};

TEST_P(BoxView, DrawsTwelveUntexturedEdgesAndRestoresTheTexture) {
    const BoundCase& c = GetParam();
    SCOPED_TRACE(c.what);
    FakeTexture own, earlier;
    RecordingDevice device;
    if (c.stageHasTexture)
        device.SetTexture(0, &earlier);
    SceneObject object;
    object.texture = c.objectHasTexture ? &own : nullptr;
    // Builds the matrices before the record is emptied, so that only the calls of render are
    // checked.
    object.update(0);
    device.forgetCalls();

    object.render(&device);

    // The mesh binds the object's own texture over an earlier one; without its own, the stage must
    // end as it began.
    IDirectDrawSurface7* expectedBound =
        c.objectHasTexture ? &own : (c.stageHasTexture ? &earlier : nullptr);
    EXPECT_EQ(device.boundTexture(0), expectedBound);
    // Direct3D 7's GetTexture adds a reference to the surface it returns, so a count above 1 would
    // reveal one that was not released.
    EXPECT_EQ(own.refCount(), 1u);
    EXPECT_EQ(earlier.refCount(), 1u);

    // The first draw is the mesh, the second the box: 8 corners and 24 indices, two for each of 12
    // edges.
    auto draws = device.callsNamed("DrawIndexedPrimitive");
    ASSERT_EQ(draws.size(), 2u);
    const DeviceCall& lines = *draws[1];
    EXPECT_EQ(lines.primitive, D3DPT_LINELIST);
    EXPECT_EQ(lines.fvf, MESH_FVF);
    ASSERT_EQ(lines.vertexCount, 8u);
    ASSERT_EQ(lines.indexCount, 24u);

    // The lines are drawn with no texture bound, after the mesh and under its world matrix.
    auto textures = device.callsNamed("SetTexture");
    ASSERT_GE(textures.size(), 2u);
    EXPECT_EQ(textures[textures.size() - 2]->texture, nullptr);
    EXPECT_EQ(textures.back()->texture, expectedBound);
    // The pointers lead into the record of calls, so the greater one is the later call: the
    // texture returns after the lines.
    EXPECT_GT(textures.back(), draws[1]);
    EXPECT_EQ(device.count("SetTransform"), 1u);

    // Twelve distinct edges of the cube of edge 2 round the origin.
    std::vector<MeshVertex> corners = lines.verticesAs<MeshVertex>();
    std::set<std::pair<int, int>> edges;
    for (size_t i = 0; i < 24; i += 2) {
        const MeshVertex& a = corners.at(lines.indices[i]);
        const MeshVertex& b = corners.at(lines.indices[i + 1]);
        // The ends of an edge differ on one axis, by 2. A diagonal would differ on two or three.
        int differing = (a.x != b.x) + (a.y != b.y) + (a.z != b.z);
        EXPECT_EQ(differing, 1);
        EXPECT_FLOAT_EQ(std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z), 2);
        // Ordered by index, so an edge drawn again in the other direction counts once. minmax
        // returns references to temporaries, which the set copies before the statement ends.
        edges.insert(std::minmax<int>(lines.indices[i], lines.indices[i + 1]));
    }
    EXPECT_EQ(edges.size(), 12u);
    for (const MeshVertex& v : corners) {
        EXPECT_EQ(std::fabs(v.x), 1);
        EXPECT_EQ(std::fabs(v.y), 1);
        EXPECT_EQ(std::fabs(v.z), 1);
        EXPECT_EQ(v.ny, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Textures, BoxView,
                         testing::Values(BoundCase{"object texture", true, false},
                                         BoundCase{"earlier texture kept", false, true},
                                         BoundCase{"nothing bound", false, false}));

} // namespace
