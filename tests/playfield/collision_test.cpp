/*
 * Checks collision on three levels: a segment or a box against a single object, a swept path
 * through the playfield, and a move tested at its end position. Objects are posed directly and
 * their matrices rebuilt, then the query runs and the tests read its result, the contacts recorded
 * by the objects met and the mover's underTest mark. Boxes that a test doesn't set run from -1 to
 * 1 on each axis, and the expected distances build on that. Objects made of parts are included
 * because their coarse box alone must not decide a hit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "playfield/playfield.h"

namespace {

// The angles come in the order x, z, y, as setPose takes them. For an object with a parent, the
// parent must be placed first, since the world matrix is built on the parent's.
void place(SceneObject& object, float x, float y, float z, float ax = 0, float az = 0,
           float ay = 0) {
    object.setPose(x, y, z, ax, az, ay);
    object.rebuildLocal();
    object.rebuildWorld();
}

// Remembers who met it and with which movement.
struct Target : SceneObject {
    struct Contact {
        SceneObject* other;
        D3DVECTOR movement;
    };
    // Stores the movement it is told about as well as the other object, so that a test can tell a
    // shortened path from the full one.
    void onCollision(SceneObject* other, float dx, float dy, float dz) override {
        contacts.push_back({other, {dx, dy, dz}});
    }
    std::vector<Contact> contacts;
};

// A coarse box round two small parts at opposite corners, like a tank round its parts.
struct Composite : Target {
    // wholeBox = 0 lets the parts decide instead of the coarse box. Each part points back to this
    // object as its parent, so a Composite has to stay where it was constructed: the parts of a
    // copy would still follow the original.
    Composite() {
        wholeBox = 0;
        box = {-5, 5, -5, 5, -5, 5};
        for (SceneObject& p : parts) {
            p.parent = this;
            p.box = {-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f};
        }
    }
    // Places the whole and then its parts at (3, 0, 3) and (-3, 0, -3) of its frame.
    void placeAt(float x, float y, float z) {
        place(*this, x, y, z);
        place(parts[0], 3, 0, 3);
        place(parts[1], -3, 0, -3);
    }
    int32_t partCount() override { return 2; }
    SceneObject* part(int32_t i) override { return &parts[i]; }
    SceneObject parts[2];
};

// The fraction 7 lies outside the 0 to 1 range of a real hit and the sentinel is in no list, so
// any write to the query shows up. The sentinel is static because its address must stay valid
// after the return.
SegmentQuery untouchedQuery(D3DVECTOR start, D3DVECTOR delta) {
    static SceneObject sentinel;
    return {start, delta, 7.0f, &sentinel};
}

// The fraction is compared for hits and ignored for misses, where the table just holds 0.
struct PathCase {
    const char* what;
    D3DVECTOR start;
    D3DVECTOR delta;
    bool hits;
    float fraction;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.what;
}

class UnitBoxPath : public testing::TestWithParam<PathCase> {};

TEST_P(UnitBoxPath, MeetsTheBoxWhereExpected) {
    const PathCase& c = GetParam();
    SCOPED_TRACE(c.what);
    Target box;
    place(box, 0, 0, 0);
    SegmentQuery query = untouchedQuery(c.start, c.delta);
    // A miss must leave the fraction and the hit object as they were, so a caller can pass one
    // query along many objects and keep an earlier result.
    const SegmentQuery before = query;
    ASSERT_EQ(box.segmentHits(&query), c.hits);
    if (c.hits) {
        EXPECT_FLOAT_EQ(query.fraction, c.fraction);
        EXPECT_EQ(query.hitObject, &box);
    } else {
        EXPECT_EQ(query.fraction, before.fraction);
        EXPECT_EQ(query.hitObject, before.hitObject);
    }
}

// The fraction is the share of the path covered on entering the box. From x = -3 with a path of 4,
// the face at -1 is reached after 2, so it is 2 / 4 = 0.5; from z = 5 with a path of 8 it is 4 /
// 8. A start on or inside the surface counts as a hit at 0, whereas a path at y = 1 that merely
// slides along the edge of the face is a miss.
INSTANTIATE_TEST_SUITE_P(
    Paths, UnitBoxPath,
    testing::Values(PathCase{"through the -x face", {-3, 0, 0}, {4, 0, 0}, true, 0.5f},
                    PathCase{"down through the top", {0.5f, 3, 0.5f}, {0, -4, 0}, true, 0.5f},
                    PathCase{"back through the +z face", {0, 0, 5}, {0, 0, -8}, true, 0.5f},
                    PathCase{"grazing the edge of the face", {-3, 1, 0}, {4, 0, 0}, false, 0},
                    PathCase{"starting on the surface", {-1, 0, 0}, {2, 0, 0}, true, 0},
                    PathCase{"starting inside", {0.2f, 0.2f, 0.2f}, {5, 0, 0}, true, 0},
                    PathCase{"stopping short", {-3, 0, 0}, {1.5f, 0, 0}, false, 0},
                    PathCase{"stopping short of the top", {0, 3, 0}, {0, -1.5f, 0}, false, 0},
                    PathCase{"stopping short of the +z face", {0, 0, 5}, {0, 0, -3}, false, 0},
                    PathCase{"moving away from the +x face", {3, 0, 0}, {4, 0, 0}, false, 0},
                    PathCase{"moving away from the -x face", {-3, 0, 0}, {-4, 0, 0}, false, 0},
                    PathCase{"moving away from the bottom", {0, -3, 0}, {0, -2, 0}, false, 0},
                    PathCase{"passing beside", {-3, 0, 2}, {6, 0, 0}, false, 0}));

TEST(SegmentHits, WorksInTheObjectsOwnFrame) {
    // Long along its own z, turned so that z lies along world -x, standing at x = 10.
    Target object;
    // After the turn the long axis covers world x from 7 to 13, so the path of 20 enters at 7 / 20
    // = 0.35. Ignoring the turn would give 9 / 20 = 0.45.
    object.box = {-1, 1, -1, 1, -3, 3};
    place(object, 10, 0, 0, 0, 0, 90);
    SegmentQuery query = untouchedQuery({0, 0, 0}, {20, 0, 0});
    ASSERT_TRUE(object.segmentHits(&query));
    EXPECT_NEAR(query.fraction, 0.35f, 1e-6f);
}

TEST(SegmentHits, PartsDecideAndTheWholeIsReported) {
    Composite tank;
    tank.placeAt(0, 0, 0);

    // Through the coarse box between the parts: the query stays as it was.
    SegmentQuery between = untouchedQuery({-10, 0, 0}, {20, 0, 0});
    const SegmentQuery before = between;
    // The path keeps to z = 0, while the parts begin 2.5 away on either side.
    EXPECT_FALSE(tank.segmentHits(&between));
    EXPECT_EQ(between.fraction, before.fraction);
    EXPECT_EQ(between.hitObject, before.hitObject);

    // Near the diagonal through both parts: part 1 is nearer, but part 0 comes first and
    // decides (it is entered through its face at z = 2.5).
    SegmentQuery diagonal = untouchedQuery({-10, 0, -9.5f}, {20, 0, 19});
    // At z = 2.5 the path has covered 12 of its 19 units in z and x is about 2.63, within part 0's
    // range of 2.5 to 3.5. Part 1 would have been entered at 6.5 / 20 = 0.325, so the fraction
    // shows which part was used. The hit object is the whole, not the part.
    ASSERT_TRUE(tank.segmentHits(&diagonal));
    EXPECT_EQ(diagonal.hitObject, &tank);
    EXPECT_NEAR(diagonal.fraction, 12.0f / 19, 1e-6f);
}

class SweepTest : public testing::Test {
  protected:
    // The solids added in these tests are locals, so the playfield must not own them.
    void SetUp() override { playfield.disownSolids(); }

    // Gives the shell a path of this frame from `from` to `to`.
    void fly(D3DVECTOR from, D3DVECTOR to) {
        // The path runs from the previous world pose to the current one, so the shell is placed
        // twice: the first call sets where it starts, the second where it ends.
        place(shell, from.x, from.y, from.z);
        place(shell, to.x, to.y, to.z);
    }

    Playfield playfield;
    SceneObject shell;
};

TEST_F(SweepTest, NearestOfTwoObjectsWhateverTheirOrder) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near one added first" : "far one added first");
        Target nearer, farther;
        place(nearer, 5, 0, 0);
        place(farther, 10, 0, 0);
        // The list still holds the objects of the last round, which no longer exist, so it is
        // emptied before anything is added or swept.
        playfield.solids.clear();
        playfield.solids.add(nearFirst ? &nearer : &farther, 1);
        playfield.solids.add(nearFirst ? &farther : &nearer, 1);
        fly({0, 0, 0}, {20, 0, 0});

        EXPECT_FALSE(playfield.sweepMove(&shell));
        // The near face is at 5 - 1 = 4. The world matrix is pulled back to that point, and the
        // object met is told of a movement of 4 rather than the full 20.
        EXPECT_FLOAT_EQ(shell.world._41, 4);
        EXPECT_EQ(shell.worldPosition.x, 20); // left to the caller
        EXPECT_TRUE(farther.contacts.empty());
        ASSERT_EQ(nearer.contacts.size(), 1u);
        EXPECT_EQ(nearer.contacts[0].other, &shell);
        EXPECT_FLOAT_EQ(nearer.contacts[0].movement.x, 4);
        EXPECT_EQ(shell.underTest, 0u);
    }
}

TEST_F(SweepTest, CoarseBoxCrossedBetweenThePartsDoesNotStopTheShell) {
    Composite tank;
    tank.placeAt(0, 0, 0);
    playfield.solids.add(&tank, 1);
    fly({-10, 0, 0}, {10, 0, 0});
    // The path enters the coarse box at x = -5 but meets no part, so the shell keeps its full
    // move.
    EXPECT_TRUE(playfield.sweepMove(&shell));
    EXPECT_EQ(shell.world._41, 10);
    EXPECT_TRUE(tank.contacts.empty());
}

TEST_F(SweepTest, PassiveObjectsStopShellsAndObjectsUnderTestDoNot) {
    Target decal, shielded;
    decal.collisionClass = CLASS_PASSIVE;
    place(decal, 6, 0, 0);
    place(shielded, 3, 0, 0);
    shielded.underTest = 1;
    playfield.solids.add(&decal, 1);
    playfield.solids.add(&shielded, 1);
    fly({0, 0, 0}, {10, 0, 0});
    EXPECT_FALSE(playfield.sweepMove(&shell));
    // The decal's face is at 6 - 1 = 5. The shielded object is nearer, with its face at 2, so
    // stopping at 5 shows that it was skipped because of its mark.
    EXPECT_FLOAT_EQ(shell.world._41, 5);
    EXPECT_EQ(decal.contacts.size(), 1u);
    EXPECT_TRUE(shielded.contacts.empty());
}

TEST_F(SweepTest, PathEndingOutsideTheArenaIsRefusedUntouched) {
    struct Case {
        D3DVECTOR end;
        bool inside;
    };
    // The limits are 50, 10 and 30 on x, y and z, and a path ending exactly on them is still
    // inside. A refused path leaves the matrix at its end and doesn't pull the shell back.
    const Case cases[] = {{{50, 10, 30}, true},
                          {{-50, -10, -30}, true},
                          {{50.01f, 0, 0}, false},
                          {{0, -10.01f, 0}, false},
                          {{0, 0, 30.01f}, false}};
    for (const Case& c : cases) {
        fly({0, 0, 0}, c.end);
        EXPECT_EQ(playfield.sweepMove(&shell), c.inside)
            << c.end.x << " " << c.end.y << " " << c.end.z;
        EXPECT_EQ(shell.world._41, c.end.x);
        EXPECT_EQ(shell.underTest, 0u);
    }
}

// The angles keep the x, z, y order of place(), so the rows below must list them that way.
struct OverlapCase {
    const char* what;
    float distance;   // of B's centre along x
    float ax, az, ay; // B's angles
    float ownAz;      // A's angle about z
    bool overlaps;
};

class BoxOverlap : public testing::TestWithParam<OverlapCase> {};

TEST_P(BoxOverlap, ReportsBothWays) {
    const OverlapCase& c = GetParam();
    SCOPED_TRACE(c.what);
    SceneObject a, b;
    place(a, 0, 0, 0, 0, c.ownAz, 0);
    place(b, c.distance, 0, 0, c.ax, c.az, c.ay);
    // Asked from either side the answer must be the same, whichever box is the turned one.
    EXPECT_EQ(a.overlaps(&b), c.overlaps);
    EXPECT_EQ(b.overlaps(&a), c.overlaps);
}

// How far a box with half-size 1 reaches from its centre when turned by 45 degrees.
const float ROOT2 = std::sqrt(2.0f);

// Against a straight box the turned one touches at 1 + 1.414 = 2.414. For two turned boxes at 2.9,
// the centres are 2.05 apart along A's face direction while the boxes reach 1 + 1.71 = 2.71, so no
// gap shows there and an overlap is expected. At distance 4 the centres are 2.83 apart along it,
// which does separate them.
INSTANTIATE_TEST_SUITE_P(Cases, BoxOverlap,
                         testing::Values(OverlapCase{"touching faces", 2, 0, 0, 0, 0, true},
                                         OverlapCase{"apart", 2.001f, 0, 0, 0, 0, false},
                                         OverlapCase{"turned 45, corner just inside",
                                                     1 + ROOT2 - 0.001f, 0, 0, 45, 0, true},
                                         OverlapCase{"turned 45, corner just outside",
                                                     1 + ROOT2 + 0.001f, 0, 0, 45, 0, false},
                                         // Edge against edge: 2.9 > 2 * sqrt 2 separates them along
                                         // x, which is no face direction of either box.
                                         OverlapCase{"edge against edge", 2.9f, 0, 0, 45, 45, true},
                                         OverlapCase{"edge against edge, far", 4, 0, 0, 45, 45,
                                                     false}));

TEST(Overlaps, PartsDecideInsideTheCoarseBox) {
    Composite tank;
    tank.placeAt(0, 0, 0);
    Target crate;
    place(crate, 0, 0, 0); // inside the coarse box, between the parts
    EXPECT_FALSE(tank.overlaps(&crate));
    EXPECT_FALSE(crate.overlaps(&tank));
    // The crate starts at z = 3.2 and part 0 ends at 3.5, so they share 0.3.
    place(crate, 3, 0, 4.2f); // touching part 0
    EXPECT_TRUE(tank.overlaps(&crate));
    EXPECT_TRUE(crate.overlaps(&tank));

    Composite other;
    other.placeAt(0, 0, 0.5f); // parts of both overlap pairwise
    EXPECT_TRUE(tank.overlaps(&other));
    // The coarse boxes share x from 1 to 5 and z from -5 to -1, but the closest parts have centres
    // 6 apart.
    other.placeAt(6, 0, -6); // coarse boxes overlap, parts nowhere near each other
    EXPECT_FALSE(tank.overlaps(&other));
}

class TryMoveTest : public testing::Test {
  protected:
    void SetUp() override {
        playfield.disownSolids();
        // Far enough from the positions in the arena test that the bounds alone decide there.
        place(crate, 20, 0, 0);
        playfield.solids.add(&crate, 1);
    }
    Playfield playfield;
    Target crate;
    Target mover;
};

TEST_F(TryMoveTest, ArenaBoundsAreIncludedAndNobodyIsToldOutside) {
    struct Case {
        D3DVECTOR at;
        bool free;
    };
    const Case cases[] = {{{50, 10, 30}, true},
                          {{-50, -10, -30}, true},
                          {{50.01f, 0, 0}, false},
                          {{0, 10.01f, 0}, false},
                          {{0, 0, -30.01f}, false}};
    for (const Case& c : cases) {
        place(mover, c.at.x, c.at.y, c.at.z);
        SegmentQuery query = untouchedQuery({0, 0, 0}, {0, 0, 0});
        SceneObject* before = query.hitObject;
        EXPECT_EQ(playfield.positionIsFree(&query, &mover), c.free);
        // Refusal by the arena names no object, so the query keeps its sentinel and tryMove has
        // nobody to tell.
        EXPECT_EQ(query.hitObject, before);
        EXPECT_EQ(playfield.tryMove(&mover), c.free);
    }
    EXPECT_TRUE(crate.contacts.empty());
    EXPECT_EQ(mover.underTest, 0u);
}

TEST_F(TryMoveTest, BlockedMoveTellsTheObjectMet) {
    // The mover reaches x = 19.5 and the crate begins at 19, so they overlap by 0.5.
    place(mover, 18.5f, 0, 0);
    EXPECT_FALSE(playfield.tryMove(&mover));
    ASSERT_EQ(crate.contacts.size(), 1u);
    EXPECT_EQ(crate.contacts[0].other, &mover);
    // This test looks at a position and not a path, so the movement passed on is zero, unlike the
    // one after a sweep.
    EXPECT_EQ(crate.contacts[0].movement.x, 0);
    EXPECT_EQ(mover.underTest, 0u);

    SegmentQuery query = untouchedQuery({0, 0, 0}, {0, 0, 0});
    EXPECT_FALSE(playfield.positionIsFree(&query, &mover));
    EXPECT_EQ(query.hitObject, &crate);
}

TEST_F(TryMoveTest, PassiveObjectsNeitherBlockNorAreBlocked) {
    Target decal;
    decal.collisionClass = CLASS_PASSIVE;
    place(decal, 0, 0, 0);
    playfield.solids.add(&decal, 1);

    place(mover, 0.5f, 0, 0); // on the passive decal
    EXPECT_TRUE(playfield.tryMove(&mover));
    EXPECT_TRUE(decal.contacts.empty());

    // A passive mover is never tested: not against the crate, not against the arena.
    mover.collisionClass = CLASS_PASSIVE;
    // x = 20 lies right inside the crate and x = 60 is beyond the arena's limit of 50; either
    // would stop a solid mover.
    for (float x : {20.0f, 60.0f}) {
        place(mover, x, 0, 0);
        EXPECT_TRUE(playfield.tryMove(&mover));
    }
    EXPECT_TRUE(crate.contacts.empty());
}

} // namespace
