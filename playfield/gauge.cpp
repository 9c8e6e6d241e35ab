/*
 * Draws value bars that hang in the camera's view, a mirrored pair for each of two quantities.
 * GaugePanel holds the four bars and forwards update and render to them; attachToCamera must run
 * first, since a bar without a parent skips its update. setValue stretches a bar by rewriting its
 * own vertices, while update recomputes its world matrix from the camera. Mirrored bars share the
 * pose of their partners and are reflected only when that matrix is built.
 */
#include "playfield/gauge.h"

#include "game/game_world.h"
#include "playfield/mesh_arrays.h"
#include "scene/camera.h"

namespace {
constexpr uint32_t GAUGE_VERTEX_COUNT = 8;
constexpr uint32_t GAUGE_INDEX_COUNT = 18;

// A bar along x: the fixed end at -6, the moving end at 0.5 when full.
constexpr MeshRow GAUGE_VERTICES[GAUGE_VERTEX_COUNT] = {
    {{0.5f, 0.1f, 0.2f}, {1, 0, 0}, 1, 0.5f},
    {{0.5f, -0.1f, 0.2f}, {1, 0, 0}, 1, 0.75f},
    {{0.5f, 0.1f, 0.2f}, {0, 1, 0}, 0.75f, 0},
    {{-6, 0.1f, 0.2f}, {0, 1, 0}, 0, 0},
    {{0.5f, 0.1f, -0.2f}, {0, 0, -1}, 0.75f, 0.5f},
    {{0.5f, -0.1f, -0.2f}, {0, 0, -1}, 0.75f, 0.75f},
    {{-6, 0.1f, -0.2f}, {0, 0, -1}, 0, 0.5f},
    {{-6, -0.1f, -0.2f}, {0, 0, -1}, 0, 0.75f},
};
// The moving end's face, the top and the face at z = -0.2; each triangle's first vertex
// carries its face's normal for flat shading.
constexpr uint16_t GAUGE_INDICES[GAUGE_INDEX_COUNT] = {0, 1, 5, 0, 5, 4, 2, 6, 3,
                                                       2, 4, 6, 4, 5, 7, 4, 7, 6};
// The same triangles wound the other way, for the mirrored bar.
constexpr uint16_t MIRRORED_INDICES[GAUGE_INDEX_COUNT] = {0, 5, 1, 0, 4, 5, 2, 3, 6,
                                                          2, 6, 4, 4, 7, 5, 4, 6, 7};
// Indices into GAUGE_VERTICES: those at x = 0.5 move with the value, those at x = -6 stay put and
// only shift their texture coordinate.
constexpr int MOVING_END[] = {0, 1, 2, 4, 5};
constexpr int FIXED_END[] = {3, 6, 7};

constexpr int HEALTH_TEXTURE = 11;
constexpr int FIXED_TEXTURE = 12;
constexpr float GAUGE_MAXIMUM = 100;
constexpr float HEALTH_START = 100;
constexpr float FIXED_START = 50;

struct GaugePose {
    float x, y, z, angleX, angleZ, angleY;
};
constexpr GaugePose HEALTH_POSE = {-2, -1.02f, 8, -160, 20, -80};
constexpr GaugePose FIXED_POSE = {-2.15f, -1.15f, 8.15f, -160, 20, -80};

void place(GaugeBar& gauge, const GaugePose& pose, float startValue) {
    // The pose must be set before the rebuilds that use it, and the maximum before the value,
    // because setValue divides by a maximum that starts at 0.
    gauge.setPose(pose.x, pose.y, pose.z, pose.angleX, pose.angleZ, pose.angleY);
    gauge.rebuildLocal();
    gauge.rebuildWorld();
    gauge.setMaximum(GAUGE_MAXIMUM);
    gauge.setValue(startValue);
}
} // namespace

GaugeBar::GaugeBar() {
    buildMesh(*this, GAUGE_VERTICES, GAUGE_VERTEX_COUNT, GAUGE_INDICES, GAUGE_INDEX_COUNT);
    box = {0, 0, 0, 0, 0, 0};
}

// local places the bar in camera coordinates; the camera's inverse view takes it to the world.
void GaugeBar::update(float) {
    if (parent == nullptr)
        return;
    previousWorld = world;
    multiplyMatrices(&world, &local, &parent->inverseWorld);
}

void GaugeBar::render(IDirect3DDevice7* device) {
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
    SceneObject::render(device);
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_GOURAUD);
}

GaugeBar::~GaugeBar() {
    freeMesh(*this);
}

void GaugeBar::setMaximum(float m) {
    maximum = m;
}

void GaugeBar::setValue(float v) {
    value = v;
    if (vertices == nullptr)
        return;
    const float f = v / maximum;
    // The moving end runs from -5.5 at value 0 to 0.5 at the maximum, so an empty bar keeps a
    // length of 0.5. At 50 of 100, f is 0.5 and the end lies at -2.5.
    for (int i : MOVING_END)
        vertices[i].x = f * 6 - 5.5f;
    // The fixed end's tu goes from 0.75 when empty to 0 when full, 0.375 at half, so the texture
    // is cut off with the bar instead of being squeezed into it.
    for (int i : FIXED_END)
        vertices[i].tu = 0.75f - f * 0.75f;
}

MirroredGaugeBar::MirroredGaugeBar() {
    if (indices == nullptr)
        return;
    // The reflection in update reverses the winding, so back-face culling would drop the visible
    // faces if the base class's order stayed. Each triangle keeps its first vertex and with it its
    // flat normal.
    for (uint32_t i = 0; i < GAUGE_INDEX_COUNT; ++i)
        indices[i] = MIRRORED_INDICES[i];
}

// Negating the first column reflects the bar across the camera's vertical mid-plane.
void MirroredGaugeBar::update(float) {
    if (parent == nullptr)
        return;
    previousWorld = world;
    // A copy is reflected, so local stays as placed and the sign does not flip back on the next
    // update.
    D3DMATRIX mirrored = local;
    mirrored._11 = -mirrored._11;
    mirrored._21 = -mirrored._21;
    mirrored._31 = -mirrored._31;
    mirrored._41 = -mirrored._41;
    multiplyMatrices(&world, &mirrored, &parent->inverseWorld);
}

MirroredGaugeBar::~MirroredGaugeBar() = default;

GaugePanel::GaugePanel() {
    collisionClass = CLASS_PASSIVE;
}

void GaugePanel::update(float time) {
    healthGauge1.update(time);
    healthGauge2.update(time);
    fixedGauge1.update(time);
    fixedGauge2.update(time);
}

void GaugePanel::render(IDirect3DDevice7* device) {
    healthGauge1.render(device);
    healthGauge2.render(device);
    fixedGauge1.render(device);
    fixedGauge2.render(device);
}

GaugePanel::~GaugePanel() = default;

void GaugePanel::attachToCamera(GameWorld* world) {
    GaugeBar* const order[] = {&healthGauge1, &healthGauge2, &fixedGauge1, &fixedGauge2};
    for (GaugeBar* gauge : order) {
        gauge->parent = world->camera;
        const bool health = gauge == &healthGauge1 || gauge == &healthGauge2;
        gauge->texture = world->textures[health ? HEALTH_TEXTURE : FIXED_TEXTURE];
    }
    place(healthGauge1, HEALTH_POSE, HEALTH_START);
    place(healthGauge2, HEALTH_POSE, HEALTH_START);
    place(fixedGauge1, FIXED_POSE, FIXED_START);
    place(fixedGauge2, FIXED_POSE, FIXED_START);
}
