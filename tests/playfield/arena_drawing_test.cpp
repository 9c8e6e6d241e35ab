/*
 * Runs the drawing code for puffs, decals, crates, gauges and the ground against a recording
 * device and checks the Direct3D calls that arrive. Where a test reads calls by position, it
 * asserts the list of call names first, because the later indices rely on that exact order. The
 * checks cover the states set before a draw, the states put back after it, and the vertices and
 * indices handed over. States read from the device at the end pin what a draw leaves behind for
 * the next object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_world.h"
#include "platform/d3dx.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/ground_decal.h"
#include "playfield/smoke_puff.h"
#include "tank/ground_plane.h"
#include "tests/support/recording_device.h"

namespace {

using Names = std::vector<std::string>;

struct StateSet {
    D3DRENDERSTATETYPE state;
    DWORD value;
};

// Compares a run of consecutive calls, starting at index `from`, with the expected states in
// order. The length check comes first so that the loop can't read past the recorded calls. A
// failed ASSERT leaves this helper but not the test that called it.
void expectRenderStates(const std::vector<DeviceCall>& calls, size_t from,
                        const std::vector<StateSet>& expected) {
    ASSERT_LE(from + expected.size(), calls.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const DeviceCall& call = calls[from + i];
        SCOPED_TRACE("call " + std::to_string(from + i));
        EXPECT_EQ(call.name, "SetRenderState");
        EXPECT_EQ(call.state, static_cast<DWORD>(expected[i].state));
        EXPECT_EQ(call.value, expected[i].value);
    }
}

// Reads the matrix as 16 floats in a row from _11. The diagonal sits at indices 0, 5, 10 and 15,
// so the multiples of 5 must be 1 and the rest 0. The comparison is exact, which suits a matrix
// that is set rather than computed.
bool isIdentity(const D3DMATRIX& m) {
    const float* e = &m._11;
    for (int i = 0; i < 16; ++i)
        if (e[i] != (i % 5 == 0 ? 1.0f : 0.0f))
            return false;
    return true;
}

// Builds a view matrix by posing an object as the eye and taking its inverse world matrix, which
// carries world points into the eye's frame. setPose takes the angles in the order x, z, y, hence
// the 0 between pitch and yaw. The local matrix must be rebuilt before the world matrix that is
// made from it.
D3DMATRIX viewFrom(float x, float y, float z, float pitch, float yaw) {
    SceneObject eye;
    eye.setPose(x, y, z, pitch, 0, yaw);
    eye.rebuildLocal();
    eye.rebuildWorld();
    return eye.inverseWorld;
}

class PuffDrawing : public testing::Test {
  protected:
    // Returns the puff so that a test can compare the recorded draw with the position, size,
    // colour and texture it was given.
    SmokePuff* addPuff(D3DVECTOR position, float size, uint32_t colour, FakeTexture* texture) {
        auto* puff = new SmokePuff;
        puff->position = position;
        puff->size = size;
        puff->colour = colour;
        puff->texture = texture;
        list.add(puff, 2);
        return puff;
    }

    RecordingDevice device;
    ObjectList list;
};

// With no puffs there must be no state changes or draws, but the world matrix is still reset once.
TEST_F(PuffDrawing, AnEmptyListOnlySetsTheIdentityWorld) {
    drawPuffs(&device, list, viewFrom(0, 10, -20, 30, 0));
    ASSERT_EQ(device.names(), Names{"SetTransform"});
    EXPECT_EQ(device.calls[0].state, static_cast<DWORD>(D3DTRANSFORMSTATE_WORLD));
    EXPECT_TRUE(isIdentity(device.calls[0].matrix));
}

TEST_F(PuffDrawing, EachParticleIsACameraFacingFanBetweenSetAndRestoredStates) {
    FakeTexture smoke, fire;
    // The eye is both pitched and turned, so a quad lying along the world axes would fail the
    // corner checks below.
    const D3DMATRIX view = viewFrom(5, 25, -40, 35, 20);
    // Newest first: the fire puff is drawn first.
    const SmokePuff* smokePuff = addPuff({1, 2, 3}, 0.6f, 0xC0FF7F00u, &smoke);
    const SmokePuff* firePuff = addPuff({-4, 1, 7}, 2.5f, 0xFFFF0000u, &fire);
    drawPuffs(&device, list, view);

    // Ten calls per puff: offsets 0 to 4 set states, 5 binds the texture, 6 draws and 7 to 9
    // restore states. With the one SetTransform in front, the first puff starts at call 1, the
    // second at call 11, and there are 21 calls in all.
    const Names perParticle = {
        "SetRenderState", "SetRenderState", "SetRenderState", "SetRenderState", "SetRenderState",
        "SetTexture",     "DrawPrimitive",  "SetRenderState", "SetRenderState", "SetRenderState"};
    Names expected = {"SetTransform"};
    expected.insert(expected.end(), perParticle.begin(), perParticle.end());
    expected.insert(expected.end(), perParticle.begin(), perParticle.end());
    ASSERT_EQ(device.names(), expected);
    EXPECT_TRUE(isIdentity(device.calls[0].matrix));

    const SmokePuff* order[] = {firePuff, smokePuff};
    // Corners in fan order, as signs of the offset from the centre in view space. The texture row
    // below pairs with them: tu is 1 on the right and tv is 0 at the top, so the image stands
    // upright on screen.
    const float cornerSigns[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    const float cornerTexture[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int p = 0; p < 2; ++p) {
        const size_t base = 1 + p * perParticle.size();
        SCOPED_TRACE(p);
        expectRenderStates(device.calls, base,
                           {{D3DRENDERSTATE_ZWRITEENABLE, FALSE},
                            {D3DRENDERSTATE_LIGHTING, FALSE},
                            {D3DRENDERSTATE_ALPHABLENDENABLE, TRUE},
                            {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
                            {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE}});
        EXPECT_EQ(device.calls[base + 5].stage, 0u);
        EXPECT_EQ(device.calls[base + 5].texture, order[p]->texture);
        expectRenderStates(device.calls, base + 7,
                           {{D3DRENDERSTATE_ALPHABLENDENABLE, FALSE},
                            {D3DRENDERSTATE_LIGHTING, TRUE},
                            {D3DRENDERSTATE_ZWRITEENABLE, TRUE}});

        const DeviceCall& draw = device.calls[base + 6];
        EXPECT_EQ(draw.primitive, D3DPT_TRIANGLEFAN);
        EXPECT_EQ(draw.fvf, static_cast<DWORD>(D3DFVF_LVERTEX));
        EXPECT_EQ(draw.vertexCount, 4u);
        EXPECT_EQ(draw.drawFlags, 0u);
        const std::vector<D3DLVERTEX> corners = draw.verticesAs<D3DLVERTEX>();
        ASSERT_EQ(corners.size(), 4u);
        // The corners are recorded in world space, so the centre and each corner are taken through
        // the view matrix before they are compared. A quad that faces the camera then has all its
        // corners at the centre's depth.
        D3DXVECTOR3 centre = order[p]->position;
        D3DXVec3TransformCoord(&centre, &centre, &view);
        // The size is half the edge length: a puff of size 0.6 spans 1.2 units across the screen
        // axes.
        const float s = order[p]->size;
        for (int c = 0; c < 4; ++c) {
            D3DXVECTOR3 seen = {corners[c].x, corners[c].y, corners[c].z};
            D3DXVec3TransformCoord(&seen, &seen, &view);
            SCOPED_TRACE(c);
            // The tolerance absorbs the rounding from going out to world space and back through
            // the view matrix.
            EXPECT_NEAR(seen.x, centre.x + cornerSigns[c][0] * s, 1e-3);
            EXPECT_NEAR(seen.y, centre.y + cornerSigns[c][1] * s, 1e-3);
            EXPECT_NEAR(seen.z, centre.z, 1e-3);
            EXPECT_EQ(corners[c].color, order[p]->colour);
            EXPECT_EQ(corners[c].specular, 0u);
            EXPECT_EQ(corners[c].tu, cornerTexture[c][0]);
            EXPECT_EQ(corners[c].tv, cornerTexture[c][1]);
        }
    }
    // The texture of the last puff drawn stays bound and the blend factors keep their values. Code
    // that blends afterwards has to set its own factors, because only the blend switch, lighting
    // and depth writing are put back.
    EXPECT_EQ(device.boundTexture(0), &smoke);
    EXPECT_EQ(device.renderState(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(device.renderState(D3DRENDERSTATE_DESTBLEND), static_cast<DWORD>(D3DBLEND_ONE));
}

TEST(DecalDrawing, BlendsWithoutDepthTestAndRestoresBlendingAndDepth) {
    RecordingDevice device;
    FakeTexture paper;
    GroundDecal decal;
    decal.texture = &paper;
    decal.render(&device);

    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    ASSERT_EQ(device.names(), (Names{"SetRenderState", "SetRenderState", "SetRenderState",
                                     "SetRenderState", "SetTexture", "SetTransform",
                                     "DrawIndexedPrimitive", "SetRenderState", "SetRenderState"}));
    expectRenderStates(device.calls, 0,
                       {{D3DRENDERSTATE_ALPHABLENDENABLE, TRUE},
                        {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
                        {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
                        {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE}});
    expectRenderStates(
        device.calls, 7,
        {{D3DRENDERSTATE_ALPHABLENDENABLE, FALSE}, {D3DRENDERSTATE_ZENABLE, D3DZB_TRUE}});
    // Four states, the texture and the transform come first, which puts the draw at index 6 and
    // the two restoring calls at 7 and 8.
    const DeviceCall& draw = device.calls[6];
    EXPECT_EQ(draw.vertexCount, 4u);
    // Two triangles that share the edge between vertices 1 and 2 make up the quad.
    EXPECT_EQ(draw.indices, (std::vector<WORD>{0, 2, 1, 1, 2, 3}));
    EXPECT_EQ(device.renderState(D3DRENDERSTATE_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(device.renderState(D3DRENDERSTATE_DESTBLEND),
              static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
}

// Crates and gauges are drawn flat-shaded, then shading goes back to Gouraud.
template <class Object> void expectFlatShadedDraw(uint32_t vertexCount, uint32_t indexCount) {
    RecordingDevice device;
    FakeTexture texture;
    // Any type used here must be default constructible and have a mesh that is ready to draw
    // without further setup.
    Object object;
    object.texture = &texture;
    object.render(&device);
    ASSERT_EQ(device.names(), (Names{"SetRenderState", "SetTexture", "SetTransform",
                                     "DrawIndexedPrimitive", "SetRenderState"}));
    expectRenderStates(device.calls, 0, {{D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT}});
    expectRenderStates(device.calls, 4, {{D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD}});
    const DeviceCall& draw = device.calls[3];
    EXPECT_EQ(draw.primitive, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.fvf, MESH_FVF);
    EXPECT_EQ(draw.vertexCount, vertexCount);
    EXPECT_EQ(draw.indexCount, indexCount);
}

// 30 indices are 10 triangles, which is two for each of five faces.
TEST(FlatShadedDrawing, Crate) {
    expectFlatShadedDraw<Crate>(12, 30);
}
TEST(FlatShadedDrawing, GaugeBar) {
    expectFlatShadedDraw<GaugeBar>(8, 18);
}
TEST(FlatShadedDrawing, MirroredGaugeBar) {
    expectFlatShadedDraw<MirroredGaugeBar>(8, 18);
}

TEST(GaugePanelDrawing, DrawsHealthGaugesThenFixedOnesAndNothingOfItsOwn) {
    FakeTexture health, fixed;
    GameWorld world;
    // The slots are filled before the panel is given the world, so the textures are already there
    // whenever the panel picks them up.
    world.textures[11] = &health;
    world.textures[12] = &fixed;
    GaugePanel panel;
    panel.attachToCamera(&world);
    // Giving one gauge a different value makes the two health bars tell apart by their x, so a
    // swapped drawing order would fail below.
    panel.healthGauge2.setValue(76);

    RecordingDevice device;
    panel.render(&device);
    // Filtering by name leaves the state calls out and pairs draw i with texture binding i. Four
    // of each means that the panel adds no draw of its own to those of its bars.
    const std::vector<const DeviceCall*> draws = device.callsNamed("DrawIndexedPrimitive");
    const std::vector<const DeviceCall*> bound = device.callsNamed("SetTexture");
    ASSERT_EQ(draws.size(), 4u);
    ASSERT_EQ(bound.size(), 4u);
    const float movingX[] = {0.5f, -0.94f, -2.5f, -2.5f};
    const WORD secondIndex[] = {5, 1, 5, 1}; // mirrored bars wind the other way
    IDirectDrawSurface7* textures[] = {&health, &health, &fixed, &fixed};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(draws[i]->verticesAs<MeshVertex>()[0].x, movingX[i], 1e-5);
        EXPECT_EQ(draws[i]->indices[1], secondIndex[i]);
        EXPECT_EQ(bound[i]->texture, textures[i]);
    }
}

TEST(GroundDrawing, UsesTheCommonDrawWithItsTexture) {
    RecordingDevice device;
    FakeTexture floor;
    GroundPlane ground;
    ground.texture = &floor;
    ground.render(&device);
    // No render state is touched here, so the ground is drawn with whatever states are in force,
    // such as those restored by the objects above.
    ASSERT_EQ(device.names(), (Names{"SetTexture", "SetTransform", "DrawIndexedPrimitive"}));
    EXPECT_EQ(device.calls[0].texture, &floor);
    EXPECT_EQ(device.calls[2].indices, (std::vector<WORD>{0, 2, 1, 0, 3, 2}));
}

} // namespace
