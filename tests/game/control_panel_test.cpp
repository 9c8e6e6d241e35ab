// The control panel: six pieces from the world's table at their points, blended and point
// filtered, the filters given back as linear; nothing at all without its first piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game_world.h"
#include "game/sprite_overlay.h"
#include "tests/support/recording_device.h"

namespace {

// Renders a control panel into a recording device and checks the exact order of its device calls,
// then the texture and the quad behind each draw. The fixture fills world slots 4 to 9 with fake
// textures; a test may change a slot or the device's render target, attaches the panel to the
// world, renders, and reads the calls back. The tables and the text built by the helpers must
// agree with what the device records, as the comparisons are by order and value.
struct Piece {
    int slot;
    // The centre of the piece, in pixels of an 800 by 600 picture. A piece 128 wide centred at 63
    // spans -1 to 127 and its neighbour centred at 191 starts at 127, so the pieces meet without a
    // gap.
    float x;
    float y;
};

// Upper row left, middle, right; lower row middle, right, left.
const Piece PIECES[] = {
    {4, 63, 63}, {9, 191, 63}, {7, 319, 63}, {8, 191, 191}, {6, 319, 191}, {5, 63, 191},
};

class ControlPanelTest : public testing::Test {
  protected:
    ControlPanelTest() {
        // Slot 4 gets pieces[0] and slot 9 gets pieces[5].
        for (int slot = 4; slot <= 9; ++slot)
            world.textures[slot] = &pieces[slot - 4];
    }

    // The calls of one render, as "name state value" for the state calls.
    std::vector<std::string> stateCalls() const {
        std::vector<std::string> out;
        for (const DeviceCall& call : device.calls) {
            // Other calls keep only their name: this list checks their order, and the tests look
            // at their textures and vertices separately.
            if (call.name == "SetRenderState" || call.name == "SetTextureStageState")
                out.push_back(call.name + " " + std::to_string(call.state) + " " +
                              std::to_string(call.value));
            else
                out.push_back(call.name);
        }
        return out;
    }

    // Declared before the world and the device, so the textures outlive both and the pointers in
    // the slots stay valid.
    FakeTexture pieces[6] = {FakeTexture(128, 128), FakeTexture(128, 128), FakeTexture(128, 128),
                             FakeTexture(128, 128), FakeTexture(128, 128), FakeTexture(128, 128)};
    GameWorld world;
    ControlPanel panel;
    RecordingDevice device;
};

// Must produce the same text as stateCalls does for a recorded call, spacing included, or the
// lists never match.
std::string renderState(D3DRENDERSTATETYPE state, DWORD value) {
    return "SetRenderState " + std::to_string(state) + " " + std::to_string(value);
}

std::string stageState(D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    return "SetTextureStageState " + std::to_string(state) + " " + std::to_string(value);
}

TEST_F(ControlPanelTest, DrawsSixPiecesBlendedWithPointFilteringAndRestoresLinear) {
    panel.attach(&world);
    panel.render(&device);

    std::vector<std::string> expected = {
        renderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE),
        renderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA),
        renderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA),
        stageState(D3DTSS_MINFILTER, D3DTFN_POINT),
        stageState(D3DTSS_MAGFILTER, D3DTFG_POINT),
        // The target's size places the panel (none here: as laid out for 800 by 600).
        "GetRenderTarget",
    };
    // Each piece sets its own texture just before its draw, which is what lets textures[i] be
    // paired with draws[i] below.
    for (int i = 0; i < 6; ++i) {
        expected.push_back("SetTexture");
        expected.push_back("DrawPrimitive");
    }
    expected.push_back(renderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE));
    expected.push_back(stageState(D3DTSS_MINFILTER, D3DTFN_LINEAR));
    expected.push_back(stageState(D3DTSS_MAGFILTER, D3DTFG_LINEAR));
    EXPECT_EQ(stateCalls(), expected);

    auto textures = device.callsNamed("SetTexture");
    auto draws = device.callsNamed("DrawPrimitive");
    ASSERT_EQ(draws.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(PIECES[i].slot);
        EXPECT_EQ(textures[i]->texture, world.textures[PIECES[i].slot]);
        auto quad = draws[i]->verticesAs<D3DTLVERTEX>();
        ASSERT_EQ(quad.size(), 4u);
        // The corners are reduced to a bounding box, so the test does not depend on the order of
        // the vertices.
        float left = quad[0].sx, right = quad[0].sx, top = quad[0].sy, bottom = quad[0].sy;
        for (const D3DTLVERTEX& v : quad) {
            left = std::min(left, v.sx);
            right = std::max(right, v.sx);
            top = std::min(top, v.sy);
            bottom = std::max(bottom, v.sy);
            EXPECT_FLOAT_EQ(v.sz, 0.01f);
            // The top byte of a Direct3D colour is its alpha; 0xFF is fully opaque.
            EXPECT_EQ(v.color >> 24, 0xFFu) << "alpha 1";
        }
        EXPECT_FLOAT_EQ((left + right) / 2, PIECES[i].x);
        EXPECT_FLOAT_EQ((top + bottom) / 2, PIECES[i].y);
        EXPECT_FLOAT_EQ(right - left, 128) << "scale 1, the whole texture";
        EXPECT_FLOAT_EQ(bottom - top, 128);
    }
}

// In a picture of another size the panel keeps its corner and its shape, scaled by the
// smaller of the picture's ratios to 800 by 600.
TEST_F(ControlPanelTest, ThePanelKeepsItsShapeScaledToThePicture) {
    const struct {
        DWORD width, height;
        // For 1920 by 1061 the ratios are 2.4 and about 1.768, so the height decides; in the other
        // two pictures both ratios are equal.
        float scale;
    } pictures[] = {{1600, 1200, 2.0f}, {640, 480, 0.8f}, {1920, 1061, 1061.0f / 600}};
    // Attached once for all three pictures, so the scale has to be worked out anew at each render.
    panel.attach(&world);
    for (const auto& picture : pictures) {
        SCOPED_TRACE(std::to_string(picture.width) + "x" + std::to_string(picture.height));
        FakeTexture target(picture.width, picture.height);
        device.renderTarget = &target;
        // Drops the calls of the previous picture, so that exactly six draws are expected each
        // time.
        device.calls.clear();
        panel.render(&device);
        auto draws = device.callsNamed("DrawPrimitive");
        ASSERT_EQ(draws.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            auto quad = draws[i]->verticesAs<D3DTLVERTEX>();
            ASSERT_EQ(quad.size(), 4u);
            float left = quad[0].sx, right = quad[0].sx;
            for (const D3DTLVERTEX& v : quad) {
                left = std::min(left, v.sx);
                right = std::max(right, v.sx);
            }
            // In the third picture the piece of slot 9 moves from 191 to about 337.75 and its
            // width grows from 128 to about 226.35.
            EXPECT_NEAR((left + right) / 2, PIECES[i].x * picture.scale, 0.01f);
            EXPECT_NEAR(right - left, 128 * picture.scale, 0.01f);
        }
        // The target dies at the end of this pass, so the device must not go on pointing at it.
        device.renderTarget = nullptr;
        EXPECT_EQ(target.refCount(), 1u) << "the target's reference given back";
    }
}

TEST_F(ControlPanelTest, DrawsTheTexturesTheWorldHoldsWhenItDraws) {
    panel.attach(&world);
    FakeTexture reloaded(128, 128);
    // Changed after attach, so a panel that had kept the texture pointers from then would draw the
    // old one.
    world.textures[8] = &reloaded;
    panel.render(&device);
    auto textures = device.callsNamed("SetTexture");
    ASSERT_EQ(textures.size(), 6u);
    // Slot 8 is the fourth entry of PIECES, hence index 3.
    EXPECT_EQ(textures[3]->texture, &reloaded);
}

TEST_F(ControlPanelTest, WithoutItsFirstPieceDrawsNothing) {
    world.textures[4] = nullptr;
    panel.attach(&world);
    panel.render(&device);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(ControlPanelTest, WithoutAnotherPieceStillRestoresTheStates) {
    world.textures[7] = nullptr;
    panel.attach(&world);
    panel.render(&device);
    // An empty slot skips just its own draw; the pieces after it are still drawn.
    EXPECT_EQ(device.count("DrawPrimitive"), 5u);
    EXPECT_EQ(device.renderState(D3DRENDERSTATE_ALPHABLENDENABLE), DWORD(FALSE));
    EXPECT_EQ(device.textureStageState(0, D3DTSS_MINFILTER), DWORD(D3DTFN_LINEAR));
    EXPECT_EQ(device.textureStageState(0, D3DTSS_MAGFILTER), DWORD(D3DTFG_LINEAR));
}

} // namespace
