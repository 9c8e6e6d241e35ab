/*
 * Checks how a gauge bar shows its value and how it keeps its place in front of a camera. A value
 * moves one end of the box and slides the texture at the other, while update derives the bar's
 * world from its parent. A pose reaches the matrices through rebuildLocal and then rebuildWorld,
 * and the parent has to be set before update can follow it. The last test runs the panel that
 * hangs four bars on a world's camera with their textures, poses and values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/game_world.h"
#include "platform/d3dx.h"
#include "playfield/gauge.h"
#include "scene/camera.h"

namespace {

// Indices into the bar's vertices. These lie on the end whose x follows the value; 3, 6 and 7 stay
// at x = -6 and change their tu instead.
constexpr int MOVING_END[] = {0, 1, 2, 4, 5};
constexpr int FIXED_END[] = {3, 6, 7};

struct ValueCase {
    float value;
    float movingX;
    float fixedTu;
};

class GaugeValue : public testing::TestWithParam<ValueCase> {};

TEST_P(GaugeValue, MovesTheFreeEndAndSlidesTheTexture) {
    GaugeBar gauge;
    gauge.setMaximum(100);
    gauge.setValue(GetParam().value);
    EXPECT_EQ(gauge.value, GetParam().value);
    for (int i : MOVING_END)
        EXPECT_FLOAT_EQ(gauge.vertices[i].x, GetParam().movingX) << "vertex " << i;
    for (int i : FIXED_END) {
        EXPECT_FLOAT_EQ(gauge.vertices[i].x, -6) << "vertex " << i;
        EXPECT_FLOAT_EQ(gauge.vertices[i].tu, GetParam().fixedTu) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, GaugeValue,
                         testing::Values(ValueCase{100, 0.5f, 0}, ValueCase{50, -2.5f, 0.375f},
                                         ValueCase{0, -5.5f, 0.75f},
                                         ValueCase{150, 3.5f, -0.375f}));

// A camera stand-in: world is the view, inverseWorld its inverse.
SceneObject cameraLookingFrom(float x, float y, float z, float yawDegrees, float pitchDegrees) {
    SceneObject placement;
    // After the position, setPose takes the angles about x, z and y in that order, so the yaw
    // comes last.
    placement.setPose(x, y, z, pitchDegrees, 0, yawDegrees);
    placement.rebuildLocal();
    placement.rebuildWorld();
    SceneObject camera;
    // The two matrices change places because a view takes world points into the camera's frame,
    // the inverse of placing the camera in the world.
    camera.inverseWorld = placement.world;
    camera.world = placement.inverseWorld;
    return camera;
}

D3DVECTOR toView(const MeshVertex& v, const D3DMATRIX& world, const D3DMATRIX& view) {
    D3DXVECTOR3 p = {v.x, v.y, v.z};
    D3DXVec3TransformCoord(&p, &p, &world);
    D3DXVec3TransformCoord(&p, &p, &view);
    return p;
}

template <class Gauge> void placeOnCamera(Gauge& gauge, SceneObject& camera) {
    // The parent goes in first, because update leaves the world of a gauge without one as it is.
    // The closing update(0) brings the world in line with the camera.
    gauge.parent = &camera;
    gauge.setPose(-2, -1.02f, 8, -160, 20, -80);
    gauge.rebuildLocal();
    gauge.rebuildWorld();
    gauge.setMaximum(100);
    gauge.setValue(70);
    gauge.update(0);
}

TEST(GaugeBar, MirroredAndPlainBarsWithOnePoseAreMirrorImagesOnScreen) {
    SceneObject camera = cameraLookingFrom(12, 30, -40, 25, 50);
    GaugeBar plain;
    MirroredGaugeBar mirrored;
    placeOnCamera(plain, camera);
    placeOnCamera(mirrored, camera);

    // Vertex i of one bar is compared with vertex i of the other, so both vertex tables have to
    // keep the same order.
    for (uint32_t i = 0; i < plain.vertexCount; ++i) {
        const D3DVECTOR a = toView(plain.vertices[i], plain.world, camera.world);
        const D3DVECTOR b = toView(mirrored.vertices[i], mirrored.world, camera.world);
        SCOPED_TRACE(i);
        EXPECT_NEAR(a.x, -b.x, 1e-3);
        EXPECT_NEAR(a.y, b.y, 1e-3);
        EXPECT_NEAR(a.z, b.z, 1e-3);
    }
    // The plain bar, placed left of the centre, lies left on screen.
    EXPECT_LT(toView(plain.vertices[3], plain.world, camera.world).x, 0);
}

TEST(GaugeBar, FollowsTheCameraKeepingItsPlaceInCameraCoordinates) {
    SceneObject camera = cameraLookingFrom(0, 20, -30, 0, 40);
    GaugeBar gauge;
    placeOnCamera(gauge, camera);
    const D3DVECTOR before = toView(gauge.vertices[0], gauge.world, camera.world);
    const D3DMATRIX firstWorld = gauge.world;

    // The assignment overwrites the object that gauge.parent points to, so the gauge meets the new
    // view without being attached again.
    camera = cameraLookingFrom(-15, 12, 5, 120, 30);
    gauge.update(0);
    const D3DVECTOR after = toView(gauge.vertices[0], gauge.world, camera.world);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_NEAR(after.z, before.z, 1e-3);
    // With a parent, update keeps the world it replaces in previousWorld, bit for bit.
    EXPECT_EQ(std::memcmp(&gauge.previousWorld, &firstWorld, sizeof firstWorld), 0);
}

TEST(GaugeBar, WithoutAParentUpdateLeavesTheWorldAlone) {
    GaugeBar plain;
    MirroredGaugeBar mirrored;
    // The casts give both list elements one type, which the braced list needs; update is virtual
    // and still runs each bar's own version.
    for (GaugeBar* gauge : {static_cast<GaugeBar*>(&plain), static_cast<GaugeBar*>(&mirrored)}) {
        gauge->setPose(3, 4, 5, 10, 20, 30);
        gauge->rebuildLocal();
        gauge->rebuildWorld();
        const D3DMATRIX world = gauge->world;
        const D3DMATRIX previous = gauge->previousWorld;
        gauge->update(0);
        EXPECT_EQ(std::memcmp(&gauge->world, &world, sizeof world), 0);
        EXPECT_EQ(std::memcmp(&gauge->previousWorld, &previous, sizeof previous), 0);
    }
}

// A reflection reverses the winding, so the mirrored bar turns each triangle (a, b, c) into (a, c,
// b) to keep its outside showing. The first index stays first because flat shading takes the
// normal from that vertex.
TEST(GaugeBar, MirroredIndicesListTheSameTrianglesInReverseWinding) {
    GaugeBar plain;
    MirroredGaugeBar mirrored;
    ASSERT_EQ(plain.indexCount, 18u);
    ASSERT_EQ(mirrored.indexCount, 18u);
    for (uint32_t t = 0; t < 18; t += 3) {
        EXPECT_EQ(mirrored.indices[t], plain.indices[t]);
        EXPECT_EQ(mirrored.indices[t + 1], plain.indices[t + 2]);
        EXPECT_EQ(mirrored.indices[t + 2], plain.indices[t + 1]);
    }
}

TEST(GaugePanel, AttachingTexturesPlacesAndFillsTheGauges) {
    int health = 0, fixed = 0;
    DuelCamera camera;
    camera.setPose(3, 40, -5, 60, 0, 30);
    camera.rebuildLocal();
    camera.rebuildWorld();
    GameWorld world;
    world.camera = &camera;
    // The addresses of two local ints serve as textures, since the test only compares the
    // pointers.
    world.textures[11] = reinterpret_cast<IDirectDrawSurface7*>(&health);
    world.textures[12] = reinterpret_cast<IDirectDrawSurface7*>(&fixed);
    GaugePanel panel;
    EXPECT_EQ(panel.collisionClass, CLASS_PASSIVE);
    panel.attachToCamera(&world);

    struct Expected {
        GaugeBar* gauge;
        IDirectDrawSurface7* texture;
        D3DVECTOR position;
        float value;
        float movingX;
    };
    const Expected table[] = {
        {&panel.healthGauge1, world.textures[11], {-2, -1.02f, 8}, 100, 0.5f},
        {&panel.healthGauge2, world.textures[11], {-2, -1.02f, 8}, 100, 0.5f},
        {&panel.fixedGauge1, world.textures[12], {-2.15f, -1.15f, 8.15f}, 50, -2.5f},
        {&panel.fixedGauge2, world.textures[12], {-2.15f, -1.15f, 8.15f}, 50, -2.5f},
    };
    for (const Expected& e : table) {
        EXPECT_EQ(e.gauge->texture, e.texture);
        EXPECT_EQ(e.gauge->parent, &camera);
        EXPECT_EQ(e.gauge->maximum, 100);
        EXPECT_EQ(e.gauge->value, e.value);
        EXPECT_FLOAT_EQ(e.gauge->vertices[0].x, e.movingX);
        EXPECT_FLOAT_EQ(e.gauge->local._41, e.position.x);
        EXPECT_FLOAT_EQ(e.gauge->local._42, e.position.y);
        EXPECT_FLOAT_EQ(e.gauge->local._43, e.position.z);
        EXPECT_FLOAT_EQ(e.gauge->angleX, -160);
        EXPECT_FLOAT_EQ(e.gauge->angleZ, 20);
        EXPECT_FLOAT_EQ(e.gauge->angleY, -80);
        D3DMATRIX onCamera;
        // Attaching alone must leave each world equal to local times the camera's world, before
        // any update of the gauge.
        multiplyMatrices(&onCamera, &e.gauge->local, &camera.world);
        EXPECT_EQ(std::memcmp(&e.gauge->world, &onCamera, sizeof(D3DMATRIX)), 0);
    }
    // The camera is a local of this test, so the pointer is cleared and the world holds no camera
    // when it is destroyed.
    world.camera = nullptr;
}

} // namespace
