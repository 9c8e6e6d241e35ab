/*
 * Holds the global objects of the match and ties them to the Direct3D device. setupScene sets the
 * device states, loads textures and hands them to the objects; its first run also starts the match
 * through startMatch. For a new device, releaseScene and then setupScene renew textures and sounds
 * while the match goes on. drawScene relies on a finished setup, as it uses the camera that
 * startMatch creates.
 */
#include "game/match_scene.h"

#include "app/display_device.h"
#include "game/game_world.h"
#include "game/match_rules.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/ground_decal.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/camera.h"
#include "scene/step_clock.h"
#include "tank/ground_plane.h"
#include "tank/tank.h"

// Constructed in this order before the entry runs, destroyed in reverse after it returns.
Tank tank1;
Tank tank2;
GroundDecal groundDecal;
Crate crate1;
Crate crate2;
Crate crate3;
GaugePanel gaugePanel;
GroundPlane ground;
GameWorld gameWorld;

// Null until startMatch points it at the match's camera.
SceneObject* dragCamera = nullptr;

namespace {

// These two textures are outside the gameWorld table, so releaseScene has to release them itself.
IDirectDrawSurface7* tank1Texture = nullptr;
IDirectDrawSurface7* groundTexture = nullptr;
// 1 until startMatch runs, then 0 for good. It tells setupScene whether a match already exists.
int firstSetup = 1;

constexpr int TAG_SOLID = 1;

D3DMATERIAL7 sceneMaterial() {
    D3DMATERIAL7 material = {};
    material.diffuse = {1, 1, 1, 1};
    material.ambient = {1, 1, 1, 1};
    material.specular = {0.1f, 0.1f, 0.1f, 0.1f};
    material.emissive = {0, 0, 0, 0};
    material.power = 10;
    return material;
}

D3DLIGHT7 sceneLight() {
    D3DLIGHT7 light = {};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1, 1, 1, 1};
    light.dcvSpecular = {1, 1, 1, 0};
    light.dcvAmbient = {0, 0, 0, 0};
    // Direct3D uses only the direction of a directional light; position, range and attenuation
    // have no effect on it.
    light.dvPosition = {0, 2, -4};
    light.dvDirection = {0, -0.7f, 0.7f};
    light.dvRange = 20;
    light.dvFalloff = 0;
    light.dvAttenuation0 = 0;
    light.dvAttenuation1 = 0.1f;
    light.dvAttenuation2 = 0;
    light.dvTheta = 0;
    light.dvPhi = 0;
    return light;
}

struct StageState {
    D3DTEXTURESTAGESTATETYPE state;
    DWORD value;
};

// Stage 0 multiplies texture by lit colour: a texel of 0.5 under light of 0.8 gives 0.4. Alpha is
// multiplied the same way.
constexpr StageState STAGE_STATES[] = {
    {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_COLOROP, D3DTOP_MODULATE},
    {D3DTSS_MINFILTER, D3DTFN_LINEAR}, {D3DTSS_MAGFILTER, D3DTFG_LINEAR},
};

// Near plane at z = 1, no far plane, a 4:3 frame.
D3DMATRIX sceneProjection() {
    D3DMATRIX projection = {};
    // At distance z the view reaches z / 3 to each side and z / 4 up and down, which gives the 4:3
    // shape. Depth comes out as (z - 1) / z: 0 at z = 1, 0.5 at 2, 0.9 at 10, and below 1 however
    // far away.
    projection._11 = 3;
    projection._22 = 4;
    projection._33 = 1;
    projection._34 = 1;
    projection._43 = -1;
    return projection;
}

struct Placement {
    SceneObject* object;
    float x, y, z;
    // Mind the order X, Z, Y, the one setPose is called with: the 180 of tank1 is its angleY.
    float angleX, angleZ, angleY;
    uint32_t flags;
};

void placeObjects() {
    const Placement placements[] = {
        {&tank1, -10, 0, 0, 0, 0, 180, FLAG_DRAWN | FLAG_UPDATED},
        {&tank2, 10, 0, 0, 0, 0, 0, FLAG_DRAWN | FLAG_UPDATED},
        {&ground, 0, 0, 0, 0, 0, 0, FLAG_DRAWN},
        {&groundDecal, -10, 0.1f, -10, 0, 0, 70, FLAG_DRAWN},
        {&crate1, 10, 1.9f, -10, 0, 0, 30, FLAG_DRAWN | FLAG_UPDATED},
        {&crate2, 20, 1.9f, 15, 0, 0, 70, FLAG_DRAWN | FLAG_UPDATED},
        {&crate3, -20, 1.9f, 0, 0, 0, 145, FLAG_DRAWN | FLAG_UPDATED},
    };
    for (const Placement& p : placements) {
        // The parent is cleared and the pose set before the matrices are rebuilt, so they are not
        // made from old values.
        p.object->parent = nullptr;
        p.object->setPose(p.x, p.y, p.z, p.angleX, p.angleZ, p.angleY);
        p.object->rebuildLocal();
        p.object->rebuildWorld();
        // Replaces the whole flag word, so bits set earlier are lost.
        p.object->flags = p.flags;
        // Called directly, so ground and groundDecal are updated once here although they lack
        // FLAG_UPDATED.
        p.object->update(0);
    }
    // The panel has no row in the table, since startMatch attaches it to the camera; it needs only
    // its flags.
    gaugePanel.flags = FLAG_DRAWN | FLAG_UPDATED;
}

// The solids are globals, which the playfield must not delete; disownSolids is therefore called
// before the first one is added.
void fillPlayfield(Playfield* playfield) {
    SceneObject* const solids[] = {&tank1,  &tank2,      &crate1,      &crate2,
                                   &crate3, &gaugePanel, &groundDecal, &ground};
    playfield->disownSolids();
    for (SceneObject* object : solids)
        playfield->solids.add(object, TAG_SOLID);
    for (SceneObject* object : solids)
        object->playfield = playfield;
}

void startMatch(HWND window) {
    StepTime = 0;
    firstSetup = 0;
    // GameClock counts milliseconds and matchTime seconds: 2500 becomes 2.5. Setting it here keeps
    // the first step from covering the time before the match.
    matchTime = GameClock * 0.001f;
    crt::srand(GetTickCount());
    // Creates the camera and its playfield, so it has to run before the lines below use them.
    gameWorld.worldStart(window);

    DuelCamera* camera = gameWorld.camera;
    dragCamera = camera;
    camera->parent = &tank1;
    camera->secondTarget = &tank2;
    gaugePanel.attachToCamera(&gameWorld);
    camera->rotateLocal(0, -1.0471976f);

    placeObjects();
    tank1.healthBar = &gaugePanel.healthGauge1;
    tank2.healthBar = &gaugePanel.healthGauge2;
    // Comes last, so the update(0) calls in placeObjects run before the objects are pointed at
    // this playfield.
    fillPlayfield(camera->playfield);
}

// After a re-creation the gauges and the particles still alive would draw with the textures of
// the device just released: hand them the new ones too (every particle uses slot 0).
void refreshBorrowedTextures() {
    gaugePanel.healthGauge1.texture = gameWorld.textures[11];
    gaugePanel.healthGauge2.texture = gameWorld.textures[11];
    gaugePanel.fixedGauge1.texture = gameWorld.textures[12];
    gaugePanel.fixedGauge2.texture = gameWorld.textures[12];
    // During the first setup there is no camera yet, so only the gauges get their textures.
    if (!gameWorld.camera || !gameWorld.camera->playfield)
        return;
    for (ObjectListNode* node = gameWorld.camera->playfield->particles.head; node;
         node = node->next)
        static_cast<SmokePuff*>(node->object)->texture = gameWorld.textures[0];
}

} // namespace

HRESULT setupScene(IDirect3DDevice7* device, HWND window) {
    D3DMATERIAL7 material = sceneMaterial();
    device->SetMaterial(&material);
    D3DLIGHT7 light = sceneLight();
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, TRUE);
    device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);

    tank1Texture = loadBitmapTexture(device, "T04.bmp");
    groundTexture = loadBitmapTexture(device, "floor3.bmp");

    // 0x55 is 85 of 255, so one third of full light in each colour, which the material's ambient
    // of 1 passes on undimmed.
    device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF555555);
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
    for (const StageState& stage : STAGE_STATES)
        device->SetTextureStageState(0, stage.state, stage.value);
    D3DMATRIX projection = sceneProjection();
    D3DMATRIX view = identityMatrix();
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &view);

    gameWorld.device = device;
    gameWorld.loadTextures();
    // On the first setup worldStart loads the sounds. Later setups do it here, because
    // releaseScene has released them along with DirectSound.
    if (firstSetup == 0)
        gameWorld.loadSounds();

    // A wreck keeps its wreck picture across device re-creations.
    dressTanks();
    // The objects only borrow these textures, so they must be assigned again after each
    // loadTextures.
    groundDecal.texture = gameWorld.textures[2];
    crate1.texture = gameWorld.textures[3];
    crate2.texture = gameWorld.textures[3];
    crate3.texture = gameWorld.textures[3];
    ground.texture = groundTexture;
    refreshBorrowedTextures();

    // An existing match keeps its tanks, crates and clock; only the first setup goes on to
    // startMatch.
    if (firstSetup == 0)
        return 0;
    startMatch(window);
    return 0;
}

// Picks each picture afresh from tankState, so it may be called whenever that state changes, once
// the textures are loaded. The intact tank1 uses tank1Texture, while tank2 uses slot 10 of the
// table.
void dressTanks() {
    tank1.texture = tank1.tankState == TANK_WRECKED ? gameWorld.textures[13] : tank1Texture;
    tank2.texture =
        tank2.tankState == TANK_WRECKED ? gameWorld.textures[14] : gameWorld.textures[10];
}

HRESULT drawScene(IDirect3DDevice7* device) {
    // Clears depth to 1, the far end, which the projection approaches but does not reach.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // Without a begun scene nothing is drawn and EndScene is not called, as the two must pair up.
    if (FAILED(device->BeginScene()))
        return E_FAIL;
    device->SetTexture(0, tank1.texture);
    gameWorld.renderCamera(device);
    // After the camera's view, so the overlays are drawn over a finished scene.
    gameWorld.renderOverlays(device);
    device->EndScene();
    return S_OK;
}

// The objects still point at the released textures afterwards, so setupScene must run before the
// next draw.
void releaseScene(IDirect3DDevice7*) {
    if (tank1Texture)
        tank1Texture->Release();
    if (groundTexture)
        groundTexture->Release();
    gameWorld.releaseResources();
    // Cleared so that a second call does not release them again.
    tank1Texture = nullptr;
    groundTexture = nullptr;
}
