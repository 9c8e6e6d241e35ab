// A track run: an eight-sided profile extruded along z, with flat side plates and a tread band
// whose texture scrolls with the tread rate.
#include <cmath>
#include <iterator>

#include "game/match_rules.h"
#include "tank/part_mesh.h"
#include "tank/tank_parts.h"

namespace {
struct ProfilePoint {
    float x, y;
    float tu, tv; // on the side plates
};

constexpr ProfilePoint PROFILE[] = {
    {2.625f, -0.75f, 0.75f, 0.9375f},         {3.27f, -0.375f, 0.72265625f, 0.90625f},
    {3.27f, 0.375f, 0.72265625f, 0.84375f},   {2.625f, 0.75f, 0.75f, 0.8125f},
    {-2.625f, 0.75f, 0.96875f, 0.8125f},      {-3.27f, 0.375f, 0.99609375f, 0.84375f},
    {-3.27f, -0.375f, 0.99609375f, 0.90625f}, {-2.625f, -0.75f, 0.96875f, 0.9375f},
};
constexpr int PROFILE_POINTS = std::size(PROFILE);
constexpr float HALF_WIDTH = 0.75f;

// One pair of band vertices: the profile point they share, their normal and their base tu.
struct BandPair {
    int point;
    D3DVECTOR normal;
    float baseTu;
};

// Two strips: pairs 0-4 (front end and top run) and 5-9 (rear end and bottom run). Each end
// segment spans 1/32 of the texture width, each long run 7/32.
constexpr BandPair BAND[] = {
    {0, {0, -1, 0}, 0.015625f},         {1, {0.866f, -0.5f, 0}, 0.046875f},
    {2, {0.866f, 0.5f, 0}, 0.078125f},  {3, {0, 1, 0}, 0.109375f},
    {4, {0, 1, 0}, 0.328125f},          {4, {0, 1, 0}, 0.015625f},
    {5, {-0.866f, 0.5f, 0}, 0.046875f}, {6, {-0.866f, -0.5f, 0}, 0.078125f},
    {7, {0, -1, 0}, 0.109375f},         {0, {0, -1, 0}, 0.328125f},
};
constexpr int BAND_PAIRS = std::size(BAND);
constexpr int PAIRS_PER_STRIP = BAND_PAIRS / 2;
constexpr float BAND_TV_NEAR = 0.875f; // the z = +0.75 edge
constexpr float BAND_TV_FAR = 1;       // the z = -0.75 edge
// The tread image repeats every 1/32 of the texture width.
constexpr float TREAD_REPEAT = 0.03125f;

constexpr int NEAR_PLATE = 0;
constexpr int FAR_PLATE = NEAR_PLATE + PROFILE_POINTS;
constexpr int BAND_FIRST_VERTEX = FAR_PLATE + PROFILE_POINTS;
constexpr int TRACK_VERTEX_COUNT = BAND_FIRST_VERTEX + 2 * BAND_PAIRS;
constexpr int PLATE_TRIANGLES = PROFILE_POINTS - 2;
constexpr int STRIP_TRIANGLES = 2 * (PAIRS_PER_STRIP - 1);
constexpr int TRACK_INDEX_COUNT = 3 * (2 * PLATE_TRIANGLES + 2 * STRIP_TRIANGLES);

void writeTriangle(uint16_t*& out, int i0, int i1, int i2) {
    *out++ = static_cast<uint16_t>(i0);
    *out++ = static_cast<uint16_t>(i1);
    *out++ = static_cast<uint16_t>(i2);
}

void writeVertices(MeshVertex* out) {
    for (int p = 0; p < PROFILE_POINTS; ++p) {
        const ProfilePoint& pt = PROFILE[p];
        out[NEAR_PLATE + p] = makeVertex({pt.x, pt.y, HALF_WIDTH}, {0, 0, 1}, pt.tu, pt.tv);
        out[FAR_PLATE + p] = makeVertex({pt.x, pt.y, -HALF_WIDTH}, {0, 0, -1}, pt.tu, pt.tv);
    }
    for (int k = 0; k < BAND_PAIRS; ++k) {
        const BandPair& pair = BAND[k];
        const ProfilePoint& pt = PROFILE[pair.point];
        MeshVertex* v = out + BAND_FIRST_VERTEX + 2 * k;
        v[0] = makeVertex({pt.x, pt.y, HALF_WIDTH}, pair.normal, pair.baseTu, BAND_TV_NEAR);
        v[1] = makeVertex({pt.x, pt.y, -HALF_WIDTH}, pair.normal, pair.baseTu, BAND_TV_FAR);
    }
}

void writeIndices(uint16_t* out) {
    // The plates are fans from their first point, wound to face away from the track's middle.
    for (int p = 1; p <= PLATE_TRIANGLES; ++p) {
        writeTriangle(out, NEAR_PLATE, NEAR_PLATE + p, NEAR_PLATE + p + 1);
    }
    for (int p = 1; p <= PLATE_TRIANGLES; ++p) {
        writeTriangle(out, FAR_PLATE, FAR_PLATE + p + 1, FAR_PLATE + p);
    }
    for (int strip = 0; strip < 2; ++strip) {
        int first = BAND_FIRST_VERTEX + 2 * PAIRS_PER_STRIP * strip;
        for (int k = 0; k < PAIRS_PER_STRIP - 1; ++k) {
            int a = first + 2 * k;
            writeTriangle(out, a, a + 1, a + 2);
            writeTriangle(out, a + 1, a + 3, a + 2);
        }
    }
}
} // namespace

TrackPart::TrackPart() {
    box = {-3.27f, 3.27f, -HALF_WIDTH, HALF_WIDTH, -HALF_WIDTH, HALF_WIDTH};
    if (!allocateMesh(*this, TRACK_VERTEX_COUNT, TRACK_INDEX_COUNT)) {
        return;
    }
    writeVertices(vertices);
    writeIndices(indices);
}

void TrackPart::update(float time) {
    SceneObject::update(time);
    float sum = phase + StepTime * rate;
    phase = sum - std::trunc(sum);
    if (phase < 0) {
        phase += 1;
    }
    if (vertices == nullptr) {
        return;
    }
    float offset = phase * TREAD_REPEAT;
    for (int k = 0; k < BAND_PAIRS; ++k) {
        MeshVertex* v = vertices + BAND_FIRST_VERTEX + 2 * k;
        v[0].tu = BAND[k].baseTu + offset;
        v[1].tu = BAND[k].baseTu + offset;
    }
}

void TrackPart::setRate(float r) {
    rate = r;
}

TrackPart::~TrackPart() {
    freeMesh(*this);
}
