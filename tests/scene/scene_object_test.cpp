/*
 * Covers how a scene object's pose becomes its matrices, how a child follows its parent, and what
 * a plain render sends to the device. A pose is only stored when set; rebuildLocal turns it into
 * the local matrix, and rebuildWorld combines that with the parent's world and renews the inverse,
 * the previous world and the position. The two rebuilds must run in that order, and a parent's
 * before its child's. Pose angles are in degrees, while rotateLocal takes radians.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/d3dx.h"
#include "scene/scene_object.h"
#include "tests/support/recording_device.h"

namespace {

// Reads both matrices as 16 floats in a row from _11. A tolerance of 0 demands equal values.
void expectMatrixNear(const D3DMATRIX& actual, const D3DMATRIX& expected, float tolerance = 1e-5f) {
    const float* a = &actual._11;
    const float* e = &expected._11;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], e[i], tolerance) << "element " << i;
}

void expectVectorNear(const D3DVECTOR& actual, D3DVECTOR expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Where the object's local matrix takes a direction of its own frame.
D3DVECTOR turned(const SceneObject& object, D3DVECTOR direction) {
    // TransformNormal leaves out the translation, so the result shows the rotation alone.
    D3DVECTOR out;
    D3DXVec3TransformNormal(&out, &direction, &object.local);
    return out;
}

// The angles come in the order X, Z, Y, as setPose takes them. With a parent set, the parent must
// have been placed first, because the world is built from the parent's.
void place(SceneObject& object, float x, float y, float z, float ax, float az, float ay) {
    object.setPose(x, y, z, ax, az, ay);
    object.rebuildLocal();
    object.rebuildWorld();
}

// The matrices are built by the update, not left from the constructor: they start as
// something else here, and the previous world is the one the update replaced.
TEST(SceneObject, FirstUpdateOfANewObjectGivesIdentityMatrices) {
    SceneObject object;
    const D3DMATRIX stale = matrixFromValues(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1);
    // inverseWorld is made stale as well, so the checks below fail for any matrix the update
    // skips.
    object.local = object.world = object.inverseWorld = object.previousWorld = stale;
    object.worldPosition = {5, 6, 7};
    object.update(0);
    expectMatrixNear(object.local, identityMatrix(), 0);
    expectMatrixNear(object.world, identityMatrix(), 0);
    expectMatrixNear(object.inverseWorld, identityMatrix(), 0);
    expectMatrixNear(object.previousWorld, stale, 0);
    expectVectorNear(object.worldPosition, {0, 0, 0});
}

TEST(SceneObject, UpdateBuildsThePoseOnceOnly) {
    SceneObject object;
    object.setPose(1, 2, 3, 0, 0, 90);
    object.update(0);
    expectVectorNear(object.worldPosition, {1, 2, 3});
    // Later pose changes need explicit rebuilds: the base update does nothing any more.
    object.setPose(5, 5, 5, 0, 0, 0);
    object.update(0);
    expectVectorNear(object.worldPosition, {1, 2, 3});
}

// Angles in degrees and in the order setAngles takes them; axis is a direction in the object's own
// frame, expected the same direction after the turn.
struct TurnCase {
    const char* what;
    float angleX, angleZ, angleY;
    D3DVECTOR axis;
    D3DVECTOR expected;
};

class PoseRotation : public testing::TestWithParam<TurnCase> {};

TEST_P(PoseRotation, TurnsTheObjectAxes) {
    const TurnCase& c = GetParam();
    SCOPED_TRACE(c.what);
    SceneObject object;
    object.setAngles(c.angleX, c.angleZ, c.angleY);
    // No world rebuild is needed, since turned reads only the local matrix.
    object.rebuildLocal();
    expectVectorNear(turned(object, c.axis), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Conventions, PoseRotation,
    testing::Values(TurnCase{"heading turns +X towards +Z", 0, 0, 90, {1, 0, 0}, {0, 0, 1}},
                    TurnCase{"about X turns +Y towards +Z", 90, 0, 0, {0, 1, 0}, {0, 0, 1}},
                    TurnCase{"about Z turns +X towards +Y", 0, 90, 0, {1, 0, 0}, {0, 1, 0}},
                    // About X first (+Y to +Z), then the heading (+Z to -X).
                    TurnCase{"X before the heading", 90, 0, 90, {0, 1, 0}, {-1, 0, 0}},
                    // About X first (+Y to +Z), then about Z (+Z stays).
                    TurnCase{"X before Z", 90, 90, 0, {0, 1, 0}, {0, 0, 1}},
                    // About Z first (+X to +Y), then the heading (+Y stays).
                    TurnCase{"Z before the heading", 0, 90, 90, {1, 0, 0}, {0, 1, 0}}));

TEST(SceneObject, RotateLocalTurnsTheOtherWayAndPitchesFirst) {
    const float quarter = std::numbers::pi_v<float> / 2;
    // About its own axis: an object standing away from the origin keeps its place.
    SceneObject yawed;
    place(yawed, 5, 0, 0, 0, 0, 0);
    // Changes the local matrix itself, so only the world is rebuilt afterwards. The same quarter
    // turn given as a heading takes +X to +Z; here it goes to -Z.
    yawed.rotateLocal(quarter, 0);
    yawed.rebuildWorld();
    expectVectorNear(turned(yawed, {1, 0, 0}), {0, 0, -1});
    expectVectorNear(yawed.worldPosition, {5, 0, 0});

    // The pitch (+Y to +Z) is applied to the object before the yaw (+Z to +X).
    SceneObject both;
    // The first argument is the yaw, the second the pitch. With the yaw first, +Y would stay in
    // place and then pitch to +Z instead of ending at +X.
    both.rotateLocal(quarter, quarter);
    expectVectorNear(turned(both, {0, 1, 0}), {1, 0, 0});
}

TEST(SceneObject, TurnedHalfwayFacesBackwards) {
    SceneObject object;
    place(object, -10, 0, 0, 0, 0, 180);
    expectVectorNear(object.worldPosition, {-10, 0, 0});
    // The first row is where the object's +X points. The sine of a half turn is not exactly 0 in
    // floats, hence the tolerance.
    EXPECT_NEAR(object.world._11, -1, 1e-6f);
    EXPECT_NEAR(object.world._12, 0, 1e-6f);
    EXPECT_NEAR(object.world._13, 0, 1e-6f);
    EXPECT_EQ(object.world._14, 0);
}

TEST(SceneObject, TranslateLocalStepsAlongTheObjectsOwnAxes) {
    SceneObject object;
    place(object, 1, 0, 0, 0, 0, 90);
    // The heading of 90 turns the object's +X to +Z, so 2 steps along it lead from (1, 0, 0) to
    // (1, 0, 2).
    object.translateLocal(2, 0, 0);
    object.rebuildWorld();
    expectVectorNear(object.worldPosition, {1, 0, 2});
}

TEST(SceneObject, ChildFollowsItsParentAndKeepsItsOwnPreviousWorld) {
    SceneObject parent, child;
    child.parent = &parent;
    place(parent, 5, 0, 0, 0, 0, 90);
    place(child, 1, 0, 0, 0, 0, 0);
    const D3DMATRIX firstChildWorld = child.world;
    // The parent's heading takes the child's offset (1, 0, 0) to (0, 0, 1), and the parent's place
    // adds (5, 0, 0).
    expectVectorNear(child.worldPosition, {5, 0, 1});

    place(parent, 0, 3, 0, 0, 0, 0);
    // Moving the parent does not touch the child; its world is out of date until it is rebuilt.
    child.rebuildWorld();
    D3DMATRIX expected;
    // Local times parent, in this order, because points are row vectors multiplied from the left.
    multiplyMatrices(&expected, &child.local, &parent.world);
    expectMatrixNear(child.world, expected);
    // A rebuild first saves the world it is about to replace.
    expectMatrixNear(child.previousWorld, firstChildWorld);
    expectVectorNear(child.worldPosition, {1, 3, 0});

    D3DMATRIX product;
    multiplyMatrices(&product, &child.world, &child.inverseWorld);
    expectMatrixNear(product, identityMatrix());

    // With nothing moved in between, a second rebuild makes the previous world equal to the
    // current one.
    child.rebuildWorld();
    expectMatrixNear(child.previousWorld, child.world, 0);
}

TEST(SceneObject, SingularWorldKeepsThePreviousInverse) {
    SceneObject object;
    place(object, 4, 0, 0, 0, 0, 0);
    const D3DMATRIX inverse = object.inverseWorld;
    // A zero first row flattens the X axis, so the matrix has no inverse. The old one is kept,
    // while the position still follows the untouched translation row.
    object.local._11 = object.local._12 = object.local._13 = 0;
    object.rebuildWorld();
    expectMatrixNear(object.inverseWorld, inverse, 0);
    expectVectorNear(object.worldPosition, {4, 0, 0});
}

TEST(MultiplyMatrices, OutMayBeEitherOperand) {
    const D3DMATRIX a = matrixFromValues(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DMATRIX b = matrixFromValues(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1);
    D3DMATRIX expected;
    multiplyMatrices(&expected, &a, &b);
    // Row 1 of a times b: (1*0 + 2*-1 + 4*2, 1*1 + 4*3, 3 + 4*4, 4).
    EXPECT_FLOAT_EQ(expected._11, 6);
    EXPECT_FLOAT_EQ(expected._12, 13);
    EXPECT_FLOAT_EQ(expected._13, 19);
    EXPECT_FLOAT_EQ(expected._14, 4);

    // Writing straight into an operand would spoil elements still to be read. The tolerance of 0
    // holds because the same arithmetic must give the same floats.
    D3DMATRIX first = a;
    multiplyMatrices(&first, &first, &b);
    expectMatrixNear(first, expected, 0);
    D3DMATRIX second = b;
    multiplyMatrices(&second, &a, &second);
    expectMatrixNear(second, expected, 0);
}

TEST(SceneObjectRender, DrawsTheMeshWithItsWorldAndTextureAndNoBox) {
    MeshVertex vertices[3] = {makeVertex({0, 0, 0}, {0, 1, 0}, 0, 0),
                              makeVertex({1, 0, 0}, {0, 1, 0}, 1, 0),
                              makeVertex({0, 0, 1}, {0, 1, 0}, 0, 1)};
    // The object is given pointers to these arrays, so they must live until the last render.
    WORD indices[3] = {0, 1, 2};
    FakeTexture texture;
    SceneObject object;
    object.vertices = vertices;
    object.indices = indices;
    object.vertexCount = 3;
    object.indexCount = 3;
    place(object, 1, 2, 3, 0, 0, 0);

    struct Case {
        IDirectDrawSurface7* texture;
        std::vector<std::string> calls;
    };
    // Without a texture there is no SetTexture at all, so the stage keeps what it had. The exact
    // lists also allow just one draw, which rules out a box after the mesh.
    const Case cases[] = {
        {&texture, {"SetTexture", "SetTransform", "DrawIndexedPrimitive"}},
        {nullptr, {"SetTransform", "DrawIndexedPrimitive"}},
    };
    for (const Case& c : cases) {
        // A new device for each case, so that its record starts empty.
        RecordingDevice device;
        object.texture = c.texture;
        object.render(&device);
        ASSERT_EQ(device.names(), c.calls);
        if (c.texture) {
            EXPECT_EQ(device.calls[0].stage, 0u);
            EXPECT_EQ(device.calls[0].texture, c.texture);
        }
        const DeviceCall& transform = *device.callsNamed("SetTransform")[0];
        EXPECT_EQ(transform.state, D3DTRANSFORMSTATE_WORLD);
        expectMatrixNear(transform.matrix, object.world, 0);
        const DeviceCall& draw = *device.callsNamed("DrawIndexedPrimitive")[0];
        EXPECT_EQ(draw.primitive, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw.fvf, 0x112u);
        EXPECT_EQ(draw.vertexCount, 3u);
        EXPECT_EQ(draw.indices, std::vector<WORD>({0, 1, 2}));
        // Only the third vertex has a tv of 1, so the data must have arrived in order and with the
        // right stride.
        EXPECT_EQ(draw.verticesAs<MeshVertex>()[2].tv, 1);
    }
    EXPECT_EQ(texture.refCount(), 1u);
}

} // namespace
