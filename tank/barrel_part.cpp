// The barrel: a six-sided tube along +x whose muzzle end is closed by a cone sunk one unit into
// the bore, so that the bore looks hollow. The breech end lies inside the turret and is open.
#include "tank/part_mesh.h"
#include "tank/tank_parts.h"

namespace {
constexpr int SIDES = 6;
constexpr float RADIUS = 0.2f;
constexpr float LENGTH = 6;
constexpr float TV_TOP = 0.765625f;
constexpr float TV_BOTTOM = 0.796875f;

constexpr int APEX = 0;
constexpr int BREECH_RING = 1;
constexpr int MUZZLE_RING = BREECH_RING + SIDES;
constexpr int BARREL_VERTEX_COUNT = MUZZLE_RING + SIDES;
constexpr int TUBE_INDEX_COUNT = 6 * SIDES;
constexpr int BARREL_INDEX_COUNT = TUBE_INDEX_COUNT + 3 * SIDES;
} // namespace

BarrelPart::BarrelPart() {
    box = {0, LENGTH, -RADIUS, RADIUS, -RADIUS, RADIUS};
    if (!allocateMesh(*this, BARREL_VERTEX_COUNT, BARREL_INDEX_COUNT)) {
        return;
    }
    vertices[APEX] = makeVertex({LENGTH - 1, 0, 0}, {-1, 0, 0}, 0.3125f, 0.78125f);
    makeRing(vertices + BREECH_RING, 0, 0, 0, RADIUS, SIDES, 0, TV_TOP, TV_BOTTOM);
    makeRing(vertices + MUZZLE_RING, LENGTH, 0, 0, RADIUS, SIDES, 0.25f, TV_TOP, TV_BOTTOM);
    stitchRings(indices, BREECH_RING, MUZZLE_RING, SIDES);
    fanToPoint(indices + TUBE_INDEX_COUNT, MUZZLE_RING, APEX, SIDES);
}

BarrelPart::~BarrelPart() {
    freeMesh(*this);
}
