// The match set-up on a recording device: the device states in order, the objects placed,
// the first step's time, the scene drawing, and a second set-up after a device stop.
// The tests run in file order on the program's one match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/ground_decal.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "tank/ground_plane.h"
#include "tank/tank.h"
#include "tests/support/match_stage.h"

namespace {

// Gives a recorded call the same spelling that line() gives an expected one, so the two must
// change together. Calls with a state and a value become "LightEnable 0 1", SetLight and
// SetTransform keep only the state, and others such as SetMaterial are the bare name. Matrices,
// lights and materials do not appear in the text and are compared separately.
std::string describe(const DeviceCall& call) {
    std::string text = call.name;
    if (call.name == "SetRenderState" || call.name == "SetTextureStageState" ||
        call.name == "SetTransform" || call.name == "LightEnable" || call.name == "SetLight")
        text += " " + std::to_string(call.state);
    if (call.name == "SetRenderState" || call.name == "SetTextureStageState" ||
        call.name == "LightEnable")
        text += " " + std::to_string(call.value);
    return text;
}

// The template lets the different Direct3D enumerations pass as the state, and the cast to DWORD
// makes them print as plain numbers. Values print in decimal too, so 0xFF555555 becomes
// 4283782485.
template <class T> std::string line(const char* name, T state, DWORD value) {
    return std::string(name) + " " + std::to_string(DWORD(state)) + " " + std::to_string(value);
}

// The state calls of a set-up, in order, with "loads" where textures were made between them.
std::vector<std::string> stateSequence(const std::vector<DeviceCall>& calls) {
    // A GetRenderTarget call stands for one texture being made, and a run of them shrinks to a
    // single "loads". GetCaps and EnumTextureFormats are dropped without ending the run, so
    // GetRenderTarget, GetCaps, GetRenderTarget still gives one entry. How many textures were made
    // is lost here and must be counted from the raw calls.
    std::vector<std::string> out;
    for (const DeviceCall& call : calls) {
        if (call.name == "GetRenderTarget") {
            if (out.empty() || out.back() != "loads")
                out.push_back("loads");
        } else if (call.name != "GetCaps" && call.name != "EnumTextureFormats") {
            out.push_back(describe(call));
        }
    }
    return out;
}

// The first "loads" is the two scene pictures and the last is the world's textures. Both the first
// and the second set-up are held to this list, so a state added to the set-up has to be added here
// at its exact place.
const std::vector<std::string> SETUP_STATES = {
    "SetMaterial",
    "SetLight 0",
    line("LightEnable", 0, TRUE),
    line("SetRenderState", D3DRENDERSTATE_SPECULARENABLE, TRUE),
    line("SetRenderState", D3DRENDERSTATE_LIGHTING, TRUE),
    "loads",
    line("SetRenderState", D3DRENDERSTATE_AMBIENT, 0xFF555555),
    line("SetRenderState", D3DRENDERSTATE_ZENABLE, TRUE),
    line("SetTextureStageState", D3DTSS_COLORARG1, D3DTA_TEXTURE),
    line("SetTextureStageState", D3DTSS_COLORARG2, D3DTA_DIFFUSE),
    line("SetTextureStageState", D3DTSS_ALPHAARG1, D3DTA_TEXTURE),
    line("SetTextureStageState", D3DTSS_ALPHAARG2, D3DTA_DIFFUSE),
    line("SetTextureStageState", D3DTSS_ALPHAOP, D3DTOP_MODULATE),
    line("SetTextureStageState", D3DTSS_COLOROP, D3DTOP_MODULATE),
    line("SetTextureStageState", D3DTSS_MINFILTER, D3DTFN_LINEAR),
    line("SetTextureStageState", D3DTSS_MAGFILTER, D3DTFG_LINEAR),
    "SetTransform " + std::to_string(D3DTRANSFORMSTATE_PROJECTION),
    "SetTransform " + std::to_string(D3DTRANSFORMSTATE_VIEW),
    "loads",
};

// The calls of the first set-up, taken before any test changes the match.
std::vector<DeviceCall> firstSetupCalls;

class MatchSetup : public testing::Test {
  protected:
    // Runs once before the suite's first test. The log is copied before it is cleared, because
    // later tests clear it again and the first set-up cannot be recorded a second time.
    static void SetUpTestSuite() {
        firstSetupCalls = matchStage().device.calls;
        matchStage().device.forgetCalls();
    }
    RecordingDevice& device() { return matchStage().device; }
};

TEST_F(MatchSetup, SetsTheDeviceStatesInOrderAndLoadsTheTexturesBetween) {
    EXPECT_EQ(stateSequence(firstSetupCalls), SETUP_STATES);
    // Counts single textures, which the sequence above cannot show because it merges each run.
    size_t loads = 0;
    for (const DeviceCall& call : firstSetupCalls)
        loads += call.name == "GetRenderTarget";
    EXPECT_EQ(loads, 2u + 15u) << "the two scene pictures, then the world's fifteen";

    // These point into firstSetupCalls, which stays unchanged during the test. If a call occurs
    // more than once, the last one is kept.
    const DeviceCall* material = nullptr;
    const DeviceCall* light = nullptr;
    const DeviceCall* projection = nullptr;
    const DeviceCall* view = nullptr;
    for (const DeviceCall& call : firstSetupCalls) {
        if (call.name == "SetMaterial")
            material = &call;
        if (call.name == "SetLight")
            light = &call;
        if (call.name == "SetTransform" && call.state == D3DTRANSFORMSTATE_PROJECTION)
            projection = &call;
        if (call.name == "SetTransform" && call.state == D3DTRANSFORMSTATE_VIEW)
            view = &call;
    }
    // Stops the test here if a call was not recorded, before the pointers are followed.
    ASSERT_TRUE(material && light && projection && view);
    const D3DMATERIAL7& m = material->material;
    // Comparing whole vectors checks the four channels at once and prints them together on a
    // failure.
    EXPECT_EQ(std::vector<float>({m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a}),
              std::vector<float>({1, 1, 1, 1}));
    EXPECT_EQ(std::vector<float>({m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a}),
              std::vector<float>({1, 1, 1, 1}));
    EXPECT_EQ(std::vector<float>({m.specular.r, m.specular.g, m.specular.b, m.specular.a}),
              std::vector<float>({0.1f, 0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(std::vector<float>({m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a}),
              std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(m.power, 10);

    const D3DLIGHT7& l = light->light;
    EXPECT_EQ(l.dltType, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(std::vector<float>({l.dcvDiffuse.r, l.dcvDiffuse.g, l.dcvDiffuse.b, l.dcvDiffuse.a}),
              std::vector<float>({1, 1, 1, 1}));
    EXPECT_EQ(
        std::vector<float>({l.dcvSpecular.r, l.dcvSpecular.g, l.dcvSpecular.b, l.dcvSpecular.a}),
        std::vector<float>({1, 1, 1, 0}));
    EXPECT_EQ(std::vector<float>({l.dcvAmbient.r, l.dcvAmbient.g, l.dcvAmbient.b, l.dcvAmbient.a}),
              std::vector<float>({0, 0, 0, 0}));
    EXPECT_EQ(std::vector<float>({l.dvPosition.x, l.dvPosition.y, l.dvPosition.z}),
              std::vector<float>({0, 2, -4}));
    EXPECT_EQ(std::vector<float>({l.dvDirection.x, l.dvDirection.y, l.dvDirection.z}),
              std::vector<float>({0, -0.7f, 0.7f}));
    EXPECT_EQ(std::vector<float>({l.dvRange, l.dvFalloff, l.dvAttenuation0, l.dvAttenuation1,
                                  l.dvAttenuation2, l.dvTheta, l.dvPhi}),
              std::vector<float>({20, 0, 0, 0.1f, 0, 0, 0}));

    // The factors 3 and 4 make a view 4 wide by 3 high, since x = 4 and y = 3 both scale to 12. In
    // depth a point at z becomes (z - 1) / z: 0 at distance 1, 0.5 at distance 2, and nearing 1
    // far away.
    const D3DMATRIX& p = projection->matrix;
    EXPECT_EQ(std::vector<float>({p._11, p._12, p._13, p._14, p._21, p._22, p._23, p._24, p._31,
                                  p._32, p._33, p._34, p._41, p._42, p._43, p._44}),
              std::vector<float>({3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0}));
    // The set-up leaves the view as the identity. The camera's matrix takes its place when a scene
    // is drawn.
    const D3DMATRIX& v = view->matrix;
    EXPECT_EQ(std::vector<float>({v._11, v._12, v._13, v._14, v._21, v._22, v._23, v._24, v._31,
                                  v._32, v._33, v._34, v._41, v._42, v._43, v._44}),
              std::vector<float>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
}

// The expected place of one object. The position is compared with the translation row of its world
// matrix and angleY with the object's own field.
struct Placed {
    const char* name;
    SceneObject* object;
    float x, y, z, angleY;
    uint32_t flags;
};

// Points at the program's own match objects, not at copies, so it shows their present state
// whenever it is read. The second set-up test walks the same table to note their matrices.
const Placed PLACED[] = {
    {"tank 1", &tank1, -10, 0, 0, 180, 3},      {"tank 2", &tank2, 10, 0, 0, 0, 3},
    {"ground", &ground, 0, 0, 0, 0, 1},         {"decal", &groundDecal, -10, 0.1f, -10, 70, 1},
    {"crate 1", &crate1, 10, 1.9f, -10, 30, 3}, {"crate 2", &crate2, 20, 1.9f, 15, 70, 3},
    {"crate 3", &crate3, -20, 1.9f, 0, 145, 3},
};

// Depends on running before a test that steps the match, since it expects the starting places and
// a step time of 0.
TEST_F(MatchSetup, PlacesTheMatchAndHandsOutTheTextures) {
    Playfield* playfield = gameWorld.camera->playfield;
    ASSERT_NE(playfield, nullptr);
    for (const Placed& p : PLACED) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.object->parent, nullptr);
        // The fourth row of a Direct3D world matrix holds the translation, so these three elements
        // are the object's position.
        EXPECT_FLOAT_EQ(p.object->world._41, p.x);
        EXPECT_FLOAT_EQ(p.object->world._42, p.y);
        EXPECT_FLOAT_EQ(p.object->world._43, p.z);
        EXPECT_EQ(p.object->angleY, p.angleY);
        EXPECT_EQ(p.object->angleX, 0);
        EXPECT_EQ(p.object->angleZ, 0);
        EXPECT_EQ(p.object->flags, p.flags);
        EXPECT_EQ(p.object->playfield, playfield);
    }
    // The panel is not in the table, so its flags and playfield are checked on their own.
    EXPECT_EQ(gaugePanel.flags, 3u);
    EXPECT_EQ(gaugePanel.playfield, playfield);

    // Newest first: the list reads back the adding order reversed.
    std::vector<void*> solids;
    for (ObjectListNode* node = playfield->solids.head; node; node = node->next) {
        solids.push_back(node->object);
        EXPECT_EQ(node->tag, 1);
    }
    // Tank 1 was added first and the ground last. Each address is converted to SceneObject before
    // it becomes untyped, because that is the pointer the list holds, and a derived object's own
    // address need not be equal to it.
    std::vector<void*> expected = {
        static_cast<SceneObject*>(&ground),     static_cast<SceneObject*>(&groundDecal),
        static_cast<SceneObject*>(&gaugePanel), static_cast<SceneObject*>(&crate3),
        static_cast<SceneObject*>(&crate2),     static_cast<SceneObject*>(&crate1),
        static_cast<SceneObject*>(&tank2),      static_cast<SceneObject*>(&tank1)};
    EXPECT_EQ(solids, expected);
    // The solids are the program's lasting objects, so the list must not delete them.
    EXPECT_EQ(playfield->solids.ownsObjects, 0);

    // The camera hangs on tank 1 and has tank 2 as its second target. The drag camera is the same
    // object and not another one.
    EXPECT_EQ(dragCamera, static_cast<SceneObject*>(gameWorld.camera));
    EXPECT_EQ(gameWorld.camera->parent, &tank1);
    EXPECT_EQ(gameWorld.camera->secondTarget, &tank2);
    EXPECT_EQ(tank1.healthBar, &gaugePanel.healthGauge1);
    EXPECT_EQ(tank2.healthBar, &gaugePanel.healthGauge2);

    // The textures come from the recording device, whose surfaces are FakeSurface objects; that is
    // what permits the cast. The picture's width tells which picture was loaded.
    auto* tank1Picture = static_cast<FakeSurface*>(tank1.texture);
    auto* groundPicture = static_cast<FakeSurface*>(ground.texture);
    ASSERT_NE(tank1Picture, nullptr);
    ASSERT_NE(groundPicture, nullptr);
    EXPECT_EQ(tank1Picture->desc.dwWidth, DWORD(TANK1_PICTURE_WIDTH));
    EXPECT_EQ(groundPicture->desc.dwWidth, DWORD(GROUND_PICTURE_WIDTH));
    // These three indices tie objects to places in the world's texture array, so reordering the
    // loads would change which picture an object wears. The crates share one texture.
    EXPECT_EQ(tank2.texture, gameWorld.textures[10]);
    EXPECT_EQ(groundDecal.texture, gameWorld.textures[2]);
    for (Crate* crate : {&crate1, &crate2, &crate3})
        EXPECT_EQ(crate->texture, gameWorld.textures[3]);
    // Without the recorded sound the loop below would have nothing to prove, so the test ends
    // here.
    ASSERT_TRUE(matchStage().soundRecorded);
    for (IDirectSoundBuffer* sound : gameWorld.sounds)
        EXPECT_NE(sound, nullptr);
    EXPECT_EQ(StepTime, 0);
}

TEST_F(MatchSetup, TheFirstStepCoversOneStepOfGameTime) {
    // The step time is the distance from the last step, so only a match still at clock 0 can show
    // how the first one is measured: 25 ms gives 0.025 s.
    ASSERT_EQ(GameClock, 0) << "no step may come before this test";
    matchStage().step();
    EXPECT_FLOAT_EQ(StepTime, 0.025f);
}

TEST_F(MatchSetup, DrawsClearedThenTheSceneFromTankOnesTextureThroughTheCamera) {
    device().forgetCalls();
    EXPECT_EQ(drawScene(&device()), S_OK);

    const auto& calls = device().calls;
    // The checks below index the log directly, so it must be long enough first.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].name, "Clear");
    // No rectangles means that the whole target is cleared.
    EXPECT_EQ(calls[0].rectCount, 0u);
    EXPECT_EQ(calls[0].clearFlags, DWORD(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(calls[0].clearColor, 0u);
    EXPECT_EQ(calls[0].clearZ, 1.0f);
    EXPECT_EQ(calls[0].clearStencil, 0u);
    EXPECT_EQ(calls[1].name, "BeginScene");
    EXPECT_EQ(calls[2].name, "SetTexture");
    EXPECT_EQ(calls[2].stage, 0u);
    EXPECT_EQ(calls[2].texture, tank1.texture);
    EXPECT_EQ(calls[3].name, "SetTransform");
    EXPECT_EQ(calls[3].state, DWORD(D3DTRANSFORMSTATE_VIEW));
    // Compared byte for byte: the camera's world matrix is passed on as the view without being
    // changed.
    EXPECT_EQ(std::memcmp(&calls[3].matrix, &gameWorld.camera->world, sizeof(D3DMATRIX)), 0);
    EXPECT_EQ(calls.back().name, "EndScene");
    EXPECT_EQ(device().count("BeginScene"), 1u);
    EXPECT_EQ(device().count("EndScene"), 1u);

    // The scene's meshes first, the control panel's six quads after them.
    size_t lastMesh = 0, firstPanelQuad = calls.size();
    int panelQuads = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "DrawIndexedPrimitive")
            lastMesh = i;
        // The vertex format picks out the panel: D3DFVF_TLVERTEX vertices are already in screen
        // coordinates, so these quads pass by the camera.
        if (calls[i].name == "DrawPrimitive" && calls[i].fvf == D3DFVF_TLVERTEX) {
            firstPanelQuad = std::min(firstPanelQuad, i);
            ++panelQuads;
        }
    }
    // Index 3 is the call that sets the view, so the meshes must come after it.
    EXPECT_GT(lastMesh, 3u);
    EXPECT_EQ(panelQuads, 6);
    EXPECT_LT(lastMesh, firstPanelQuad);
}

// The clear comes before BeginScene and therefore still happens. After the failure neither a draw
// nor an EndScene may follow, and the caller gets the same error code back.
TEST_F(MatchSetup, AFailedBeginSceneDrawsNothing) {
    device().forgetCalls();
    device().beginSceneResult = E_FAIL;
    EXPECT_EQ(drawScene(&device()), E_FAIL);
    // The stage is shared by the tests, so the device must work again before the next one draws.
    device().beginSceneResult = D3D_OK;
    std::vector<std::string> expected = {"Clear", "BeginScene"};
    EXPECT_EQ(device().names(), expected);
}

TEST_F(MatchSetup, ASecondSetupKeepsEveryObjectAndHandsOutTheNewTextures) {
    // Lets 0.2 s of game time pass, so the second set-up meets a match that is already running.
    for (int i = 0; i < 8; ++i)
        matchStage().step();
    // The matrix is a copy, because the object itself goes on through the release and the new
    // set-up.
    struct Kept {
        SceneObject* object;
        D3DMATRIX world;
    };
    std::vector<Kept> kept;
    for (const Placed& p : PLACED)
        kept.push_back({p.object, p.object->world});
    kept.push_back({&gaugePanel, gaugePanel.world});
    std::vector<void*> solidsBefore;
    for (ObjectListNode* node = gameWorld.camera->playfield->solids.head; node; node = node->next)
        solidsBefore.push_back(node->object);
    // Plain pointers that hold no reference of their own, so the counts read further down are
    // those left by the game.
    auto* oldTank1Picture = static_cast<FakeSurface*>(tank1.texture);
    auto* oldTank2Picture = static_cast<FakeSurface*>(tank2.texture);
    DuelCamera* camera = gameWorld.camera;

    // The order matters: release first, check that the sounds are gone, then empty the log so that
    // it holds only the calls of the second set-up.
    releaseScene(&device());
    for (IDirectSoundBuffer* sound : gameWorld.sounds)
        EXPECT_EQ(sound, nullptr);
    device().forgetCalls();
    EXPECT_EQ(setupScene(&device(), matchStage().window), 0);

    EXPECT_EQ(stateSequence(device().calls), SETUP_STATES);
    for (const Kept& k : kept)
        EXPECT_EQ(std::memcmp(&k.object->world, &k.world, sizeof(D3DMATRIX)), 0);
    std::vector<void*> solidsAfter;
    for (ObjectListNode* node = gameWorld.camera->playfield->solids.head; node; node = node->next)
        solidsAfter.push_back(node->object);
    // The same entries in the same order show that the second set-up did not add the objects
    // again, which would have doubled the list.
    EXPECT_EQ(solidsAfter, solidsBefore);
    EXPECT_EQ(gameWorld.camera, camera);

    // A count of 0 shows that the first set-up's pictures were given back completely and that no
    // object still holds one.
    EXPECT_EQ(oldTank1Picture->refCount(), 0u);
    EXPECT_EQ(oldTank2Picture->refCount(), 0u);
    ASSERT_NE(tank1.texture, nullptr);
    EXPECT_NE(tank1.texture, oldTank1Picture);
    // Exactly one reference, so a single release will free the new picture as it did the old.
    EXPECT_EQ(static_cast<FakeSurface*>(tank1.texture)->refCount(), 1u);
    EXPECT_EQ(tank2.texture, gameWorld.textures[10]);
    EXPECT_NE(tank2.texture, oldTank2Picture);
    EXPECT_EQ(groundDecal.texture, gameWorld.textures[2]);
    for (Crate* crate : {&crate1, &crate2, &crate3})
        EXPECT_EQ(crate->texture, gameWorld.textures[3]);
    // The ground is checked by its picture's width, since it has a picture of its own and no place
    // in the world's texture array to compare with.
    EXPECT_EQ(static_cast<FakeSurface*>(ground.texture)->desc.dwWidth, DWORD(GROUND_PICTURE_WIDTH));
    for (IDirectSoundBuffer* sound : gameWorld.sounds)
        EXPECT_NE(sound, nullptr) << "the sounds are loaded again";
}

} // namespace
