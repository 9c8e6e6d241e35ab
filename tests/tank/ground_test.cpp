/*
 * Checks the arena floor's mesh, its winding and its part in collisions. The fixture builds the
 * floor at the origin, works out its matrices and only then enters it among the playfield's
 * solids, so each test starts from a floor already in place. The tests read the mesh directly, or
 * move a second object against the playfield.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "game/game_world.h"
#include "platform/d3dx.h"
#include "playfield/playfield.h"
#include "tank/ground_plane.h"

namespace {

class Ground : public testing::Test {
  protected:
    Ground() {
        playfield.gameWorld = &world;
        playfield.disownSolids();
        ground.setPose(0, 0, 0, 0, 0, 0);
        ground.rebuildLocal();
        ground.rebuildWorld();
        ground.flags = FLAG_DRAWN;
        ground.playfield = &playfield;
        playfield.solids.add(&ground, 1);
    }

    GroundPlane ground;
    GameWorld world;
    Playfield playfield;
};

TEST_F(Ground, CornersLieAtTheArenaBoundsOnTheFloor) {
    ASSERT_EQ(ground.vertexCount, 4u);
    ASSERT_EQ(ground.indexCount, 6u);
    std::vector<std::pair<float, float>> corners;
    for (uint32_t i = 0; i < ground.vertexCount; ++i) {
        D3DXVECTOR3 p = {ground.vertices[i].x, ground.vertices[i].y, ground.vertices[i].z};
        D3DXVec3TransformCoord(&p, &p, &ground.world);
        EXPECT_EQ(p.y, 0);
        EXPECT_EQ(ground.vertices[i].ny, 1);
        corners.emplace_back(p.x, p.z);
    }
    // Sorting by x, then z, keeps the test independent of the order in which the mesh lists its
    // corners.
    std::sort(corners.begin(), corners.end());
    const std::vector<std::pair<float, float>> expected = {
        {-50, -30}, {-50, 30}, {50, -30}, {50, 30}};
    EXPECT_EQ(corners, expected);
}

// Seen from above (+y) with x to the right and z up the screen, each triangle turns clockwise.
TEST_F(Ground, TrianglesFaceUpwards) {
    for (uint32_t t = 0; t < ground.indexCount; t += 3) {
        const MeshVertex& a = ground.vertices[ground.indices[t]];
        const MeshVertex& b = ground.vertices[ground.indices[t + 1]];
        const MeshVertex& c = ground.vertices[ground.indices[t + 2]];
        // Negative means clockwise: from a (0, 0) to b (0, 1) to c (1, 0), in x and z, gives 0 * 0
        // - 1 * 1 = -1.
        const float cross = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
        EXPECT_LT(cross, 0) << "triangle " << t / 3;
    }
}

TEST_F(Ground, NeverBlocksAndNeverMoves) {
    SceneObject tank;
    tank.setPose(0, 1, 0, 0, 0, 0);
    tank.rebuildLocal();
    tank.rebuildWorld();
    EXPECT_TRUE(playfield.tryMove(&tank));
    EXPECT_TRUE(playfield.tryMove(&ground));

    // Half a unit past the floor's edge at x = 50.
    tank.setPose(50.5f, 1, 0, 0, 0, 0);
    tank.rebuildLocal();
    tank.rebuildWorld();
    EXPECT_FALSE(playfield.tryMove(&tank)); // the arena bound, not the ground

    const D3DMATRIX local = ground.local, world = ground.world;
    for (int i = 0; i < 3; ++i)
        ground.update(0.025f * i);
    // Compared byte for byte, so even a rounding change from an update would show.
    EXPECT_EQ(std::memcmp(&ground.local, &local, sizeof local), 0);
    EXPECT_EQ(std::memcmp(&ground.world, &world, sizeof world), 0);
    const float* w = &ground.world._11;
    const float* inverse = &ground.inverseWorld._11;
    for (int i = 0; i < 16; ++i) {
        // Elements 0, 5, 10 and 15 are the diagonal of the 4x4 matrix, so both matrices must be
        // the identity.
        EXPECT_FLOAT_EQ(w[i], i % 5 == 0 ? 1 : 0) << "element " << i;
        EXPECT_FLOAT_EQ(inverse[i], i % 5 == 0 ? 1 : 0) << "element " << i;
    }
}

} // namespace
