// How the play tests recognise the match on the screen: the colours of the two tanks, the
// crates and the health gauges as the generated textures and the scene light give them, and
// where each thing stands in an 800 by 600 frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/match_scene.h"
#include "platform/decoded_image.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/ground_decal.h"
#include "scene/scene_object.h"
#include "tank/tank.h"
#include "tests/support/play_checks.h"

namespace match_view {

using play::Region;
using play::Rgb;

// Tank 1's olive camouflage: green above red and well above blue. Nothing else in the arena
// is green except the control panel's text and lamps and the gauges' low end.
inline bool tank1Colour(Rgb p) {
    return p.g >= p.r + 4 && p.g >= p.b + 15 && p.g < 160;
}
// Tank 2's sand camouflage: red a little above green, blue about half of red. The floor's
// yellow patches come close; a window the size of the tank still finds the tank.
inline bool tank2Colour(Rgb p) {
    return p.r - p.g >= 14 && p.r - p.g <= 32 && p.b * 100 >= p.r * 45 && p.b * 100 <= p.r * 68 &&
           p.r >= 80 && p.r <= 215;
}
// The crates' wood: red well above green, blue far below.
inline bool crateColour(Rgb p) {
    return p.r - p.g >= 34 && p.r - p.b >= 80 && p.r < 230;
}
// The health gauges' bar, green to red through yellow, lit or in shade: blue far below the
// strongest of red and green. The fixed gauges' blue.
inline bool healthGaugeColour(Rgb p) {
    int strongest = std::max(p.r, p.g);
    return strongest >= 30 && p.b * 100 <= strongest * 35;
}
inline bool fixedGaugeColour(Rgb p) {
    return p.b >= 40 && p.b >= p.r + 25 && p.b >= p.g + 10;
}
// The collision boxes of duel_boxview: untextured lines lit almost white.
inline bool boxLineColour(Rgb p) {
    return p.r >= 235 && p.g >= 235 && p.b >= 235;
}

// The band of the screen where the tanks drive, between the control panel and the gauges.
constexpr Region ARENA_BAND = {0, 170, 800, 430};
// The lower corners, where the health gauges hang: tank 2's on the left, tank 1's on the right.
constexpr Region LEFT_GAUGE = {0, 380, 260, 600};
constexpr Region RIGHT_GAUGE = {540, 380, 800, 600};

struct Spot {
    double x = 0, y = 0;
};

// Tank 1 is the only olive thing in the band: the centre of its pixels.
inline Spot tank1At(const display_testing::Frame& frame) {
    Spot spot;
    EXPECT_TRUE(play::centroidOf(frame, ARENA_BAND, tank1Colour, &spot.x, &spot.y))
        << "tank 1 not in sight";
    return spot;
}

// Tank 2: the window of half a tank's size with the most sand pixels.
inline Spot tank2At(const display_testing::Frame& frame) {
    Spot spot;
    EXPECT_TRUE(play::densestWindow(frame, ARENA_BAND, 60, 36, tank2Colour, &spot.x, &spot.y))
        << "tank 2 not in sight";
    return spot;
}

// How far apart the two tanks are on the screen.
inline double tankGap(const display_testing::Frame& frame) {
    return tank1At(frame).x - tank2At(frame).x;
}

// The control panel as the game draws it from its six pieces, each 128 by 128 and centred on
// its point: 384 by 256 pixels from (-1, -1), upper row left, middle, right, lower row left,
// middle, right. Read from the run directory.
inline const DecodedImage& controlPanelPicture() {
    static const DecodedImage picture = [] {
        const char* pieces[2][3] = {{"MWheel1UL.dds", "MWheel1UM.dds", "MWheel1UR.dds"},
                                    {"MWheel1DL.dds", "MWheel1DM.dds", "MWheel1DR.dds"}};
        DecodedImage whole;
        whole.width = 384;
        whole.height = 256;
        whole.pixels.resize(384 * 256);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                std::vector<uint8_t> bytes;
                DecodedImage piece;
                if (!readWholeFile(pieces[row][column], bytes, 1 << 20) ||
                    !decodeDds(bytes.data(), bytes.size(), piece) || piece.width != 128 ||
                    piece.height != 128)
                    continue;
                for (int v = 0; v < 128; ++v)
                    for (int u = 0; u < 128; ++u)
                        whole.pixels[size_t(row * 128 + v) * 384 + column * 128 + u] =
                            piece.pixels[size_t(v) * 128 + u];
            }
        return whole;
    }();
    return picture;
}

// The panel's texel over a screen pixel (0, fully transparent, off the panel).
inline uint32_t controlPanelAt(int x, int y) {
    const DecodedImage& panel = controlPanelPicture();
    int u = x + 1, v = y + 1;
    if (u < 0 || v < 0 || u >= int(panel.width) || v >= int(panel.height))
        return 0;
    return panel.pixels[size_t(v) * panel.width + u];
}

// Where the overlays drawn over the scene (the control panel, the gauges) hide it.
inline bool underOverlay(const display_testing::Frame& frame, int x, int y) {
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (controlPanelAt(x + dx, y + dy) >> 24)
                return true;
    Region near = play::around(x, y, 3, 3);
    return play::countPixels(frame, near, healthGaugeColour) > 0 ||
           play::countPixels(frame, near, fixedGaugeColour) > 0;
}

// The share of points along the twelve edges of an object's collision box, as the view puts
// them on the screen, that have a box-line pixel within two pixels. Points off the screen or
// under an overlay are not counted; -1 when none is left.
inline double boxOutlineCover(const display_testing::Frame& frame, const D3DMATRIX& view,
                              const SceneObject& object) {
    const CollisionBox& b = object.box;
    const D3DVECTOR corners[8] = {{b.minX, b.minY, b.minZ}, {b.maxX, b.minY, b.minZ},
                                  {b.maxX, b.maxY, b.minZ}, {b.minX, b.maxY, b.minZ},
                                  {b.minX, b.minY, b.maxZ}, {b.maxX, b.minY, b.maxZ},
                                  {b.maxX, b.maxY, b.maxZ}, {b.minX, b.maxY, b.maxZ}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    int samples = 0, covered = 0;
    for (const auto& edge : edges)
        for (int i = 1; i < 10; ++i) {
            float t = i / 10.0f;
            const D3DVECTOR& a = corners[edge[0]];
            const D3DVECTOR& c = corners[edge[1]];
            D3DVECTOR point = {a.x + (c.x - a.x) * t, a.y + (c.y - a.y) * t, a.z + (c.z - a.z) * t};
            play::ScreenPoint at = play::screenOf(view, play::transformPoint(object.world, point),
                                                  frame.width, frame.height);
            int x = int(at.x), y = int(at.y);
            if (x < 2 || y < 2 || x >= frame.width - 2 || y >= frame.height - 2 ||
                underOverlay(frame, x, y))
                continue;
            ++samples;
            covered += play::countPixels(frame, play::around(x, y, 2, 2), boxLineColour) ? 1 : 0;
        }
    return samples ? double(covered) / samples : -1;
}

struct NamedObject {
    std::string name;
    const SceneObject* object;
};
// The objects drawn through the common object drawing: the crates, the decal and the parts of
// both tanks (the tank itself draws no mesh and no box of its own).
inline std::vector<NamedObject> boxedObjects() {
    std::vector<NamedObject> objects = {
        {"crate 1", &crate1}, {"crate 2", &crate2}, {"crate 3", &crate3}, {"decal", &groundDecal}};
    for (Tank* tank : {&tank1, &tank2})
        for (int i = 0; i < tank->partCount(); ++i)
            objects.push_back(
                {std::string(tank == &tank1 ? "tank 1" : "tank 2") + " part " + std::to_string(i),
                 tank->part(i)});
    return objects;
}

// Where the top of a health bar should show for a health value: the highest corner of its
// moving end, through the gauge's own placement in front of the camera.
inline double healthGaugeTop(const GaugeBar& gauge, const D3DMATRIX& view, float health) {
    float x = health / 100 * 6 - 5.5f;
    double top = 1e9;
    for (float y : {-0.1f, 0.1f})
        for (float z : {-0.2f, 0.2f}) {
            D3DVECTOR world = play::transformPoint(gauge.world, {x, y, z});
            top = std::min(top, play::screenOf(view, world, 800, 600).y);
        }
    return top;
}

} // namespace match_view
