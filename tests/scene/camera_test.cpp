/*
 * Checks how the camera that watches two targets places them in its view. Targets get their world
 * matrices written directly, one camera update turns them into the view matrix and its inverse,
 * and world points are then mapped through the view to see where they land. The later tests
 * disturb a framed camera by turning it, moving it or bringing its targets together, and compare
 * the matrices with those from before.
 */
#include "scene/camera.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/d3dx.h"

namespace {

// Writes world itself, so no pose or rebuild is needed before the camera reads it.
struct Target : SceneObject {
    void place(float x, float y, float z) {
        world = identityMatrix();
        world._41 = x;
        world._42 = y;
        world._43 = z;
    }
};

D3DXVECTOR3 toView(const DuelCamera& camera, D3DXVECTOR3 point) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &camera.world);
    return out;
}

// The targets are placed before the update because it reads their world matrices. The camera
// points at this object's own members, so a copy would still follow the original's targets.
struct Framed {
    Target first;
    Target second;
    DuelCamera camera;

    Framed(D3DXVECTOR3 a, D3DXVECTOR3 b) {
        first.place(a.x, a.y, a.z);
        second.place(b.x, b.y, b.z);
        camera.parent = &first;
        camera.secondTarget = &second;
        camera.update(0);
    }
};

TEST(DuelCamera, FramesTwoTanksSideBySide) {
    Framed framed({-10, 0, 0}, {10, 0, 0});
    // The distance is (separation + 40) * 1.5, here (20 + 40) * 1.5 = 90.
    EXPECT_FLOAT_EQ(framed.camera.local._43, 90);
    D3DXVECTOR3 midpoint = toView(framed.camera, {0, 0, 0});
    EXPECT_NEAR(midpoint.x, 0, 1e-4);
    EXPECT_NEAR(midpoint.y, 0, 1e-4);
    EXPECT_NEAR(midpoint.z, 90, 1e-4);
    EXPECT_NEAR(toView(framed.camera, {-10, 0, 0}).x, 10, 1e-4);
    EXPECT_NEAR(toView(framed.camera, {10, 0, 0}).x, -10, 1e-4);
}

TEST(DuelCamera, ParentLandsOnThePositiveSideWhateverTheArrangement) {
    const D3DXVECTOR3 pairs[][2] = {
        {{-10, 0, 0}, {10, 0, 0}}, {{0, 0, 20}, {0, 0, -5}},    {{30, 0, -20}, {-25, 0, 10}},
        {{3, 0, 4}, {-3, 0, -4}},  {{-40, 0, 25}, {45, 0, 25}},
    };
    for (const auto& pair : pairs) {
        Framed framed(pair[0], pair[1]);
        D3DXVECTOR3 d = {pair[0].x - pair[1].x, 0, pair[0].z - pair[1].z};
        // Half the ground distance: for (3, 0, 4) and (-3, 0, -4), d is (6, 8), the separation 10
        // and half 5, so the camera stands (10 + 40) * 1.5 = 75 away.
        float half = std::sqrt(d.x * d.x + d.z * d.z) / 2;
        EXPECT_NEAR(toView(framed.camera, pair[0]).x, half, 1e-3);
        EXPECT_NEAR(toView(framed.camera, pair[1]).x, -half, 1e-3);
        EXPECT_NEAR(framed.camera.local._43, (2 * half + 40) * 1.5f, 1e-3);
    }
}

TEST(DuelCamera, LooksDownOnTheMidpoint) {
    Framed framed({-10, 0, 6}, {14, 0, -2});
    D3DXVECTOR3 midpoint = toView(framed.camera, {2, 0, 2});
    D3DXVECTOR3 above = toView(framed.camera, {2, 5, 2});
    // A point 5 above the midpoint is nearer to the camera and higher in the picture, which holds
    // only when the view comes from above.
    EXPECT_LT(above.z, midpoint.z);
    EXPECT_GT(above.y, midpoint.y);
}

TEST(DuelCamera, InverseIsTheCameraPlacement) {
    Framed framed({-10, 0, 0}, {10, 0, 0});
    D3DMATRIX product;
    multiplyMatrices(&product, &framed.camera.world, &framed.camera.inverseWorld);
    const float* m = &product._11;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], i % 5 == 0 ? 1 : 0, 1e-4) << i;
}

TEST(DuelCamera, TurningDoesNothing) {
    Framed framed({-10, 0, 0}, {10, 0, 0});
    DuelCamera before = framed.camera;
    framed.camera.rotateLocal(0.3f, -1.0471976f);
    // Compared byte by byte, so even a rebuild that differed by rounding would fail.
    EXPECT_EQ(0, std::memcmp(&before.local, &framed.camera.local, sizeof(D3DMATRIX)));
    EXPECT_EQ(0, std::memcmp(&before.world, &framed.camera.world, sizeof(D3DMATRIX)));
    EXPECT_EQ(0, std::memcmp(&before.inverseWorld, &framed.camera.inverseWorld, sizeof(D3DMATRIX)));
}

TEST(DuelCamera, WithoutTargetsTheViewStaysIdentity) {
    DuelCamera camera;
    Target only;
    camera.parent = &only;
    camera.update(0);
    const float* m = &camera.world._11;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1 : 0);
}

TEST(DuelCamera, TargetsAtOnePointKeepTheOldInverse) {
    Framed framed({-10, 0, 0}, {10, 0, 0});
    D3DMATRIX inverse = framed.camera.inverseWorld;
    framed.first.place(4, 0, 4);
    framed.second.place(4, 0, 4);
    framed.camera.update(0);
    // The separation is 0, so the distance becomes 40 * 1.5 = 60. This shows that the update did
    // run, although the inverse stays as it was.
    EXPECT_FLOAT_EQ(framed.camera.local._43, 60);
    EXPECT_EQ(0, std::memcmp(&inverse, &framed.camera.inverseWorld, sizeof(D3DMATRIX)));
}

TEST(SceneCamera, TranslateMovesTheViewAndItsInverse) {
    Framed framed({-10, 0, 0}, {10, 0, 0});
    framed.camera.translateLocal(1, 2, 3);
    // The move is in view space: the midpoint, at x = 0 before, now appears at x = 1.
    EXPECT_NEAR(toView(framed.camera, {0, 0, 0}).x, 1, 1e-4);
    D3DXVECTOR3 back;
    D3DXVECTOR3 origin = {0, 0, 0};
    D3DXVec3TransformCoord(&back, &origin, &framed.camera.world);
    D3DXVec3TransformCoord(&back, &back, &framed.camera.inverseWorld);
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.z, 0, 1e-4);
}

} // namespace
