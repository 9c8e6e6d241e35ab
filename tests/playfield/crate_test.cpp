/*
 * Checks how a crate is pushed, slides and comes to rest. A contact adds a horizontal velocity and
 * plays a sound; each update then slows the crate, tries the new position in the playfield and
 * either keeps it or goes back to the last free one. The fixture links crates, playfield and game
 * world, which must happen before a crate is updated or hit. The tests step updates by hand and
 * follow position, velocity and matrices from one step to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/game_world.h"
#include "playfield/crate.h"
#include "playfield/playfield.h"
#include "tests/support/recording_sound.h"

namespace {

// Compares bit for bit, so a matrix that was recomputed with slightly different rounding counts as
// changed.
bool sameMatrix(const D3DMATRIX& a, const D3DMATRIX& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
float speed(const D3DVECTOR& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A solid object that records being run into.
class Bump : public SceneObject {
  public:
    void onCollision(SceneObject* other, float, float, float) override {
        ++hits;
        lastMover = other;
    }
    int hits = 0;
    SceneObject* lastMover = nullptr;
};

class CrateSlide : public testing::Test {
  protected:
    // The list of played sounds lives outside the fixture, so it is cleared to drop what an
    // earlier test left. The crates are locals of each test, so the playfield must not own them.
    CrateSlide() {
        playfield.gameWorld = &world;
        fillWithRecordingSounds(world);
        playfield.disownSolids();
        playedSounds().clear();
    }

    void place(SceneObject& object, float x, float y, float z, float angleY = 0) {
        object.setPose(x, y, z, 0, 0, angleY);
        object.rebuildLocal();
        object.rebuildWorld();
        // The crate tests its moves through this pointer and can be met by others through the
        // solids list, so both are needed.
        object.playfield = &playfield;
        playfield.solids.add(&object, 1);
    }

    // A mover standing at (x, y, z), outside the Playfield.
    static SceneObject moverAt(float x, float y, float z) {
        SceneObject mover;
        mover.setPose(x, y, z, 0, 0, 0);
        mover.rebuildLocal();
        mover.rebuildWorld();
        return mover;
    }

    // Updates until the crate rests; returns the number of steps that moved it.
    static int slideToRest(Crate& crate) {
        // The last update only brings the velocity to zero and leaves the position alone, so it
        // isn't counted. The guard ends the loop if the crate fails to stop.
        int steps = 0;
        for (int guard = 0; guard < 1000 && speed(crate.velocity) != 0; ++guard) {
            const float x = crate.position.x, z = crate.position.z;
            crate.update(0);
            if (crate.position.x != x || crate.position.z != z)
                ++steps;
        }
        return steps;
    }

    // Declared before the playfield, so it is destroyed after it and the playfield's pointer stays
    // valid throughout.
    GameWorld world;
    Playfield playfield;
};

TEST_F(CrateSlide, IsASolidCubeWithAnOpenBottom) {
    Crate crate;
    EXPECT_EQ(crate.collisionClass, CLASS_SOLID);
    EXPECT_EQ(crate.wholeBox, 1u);
    EXPECT_EQ(crate.box.minX, -2);
    EXPECT_EQ(crate.box.maxY, 2);
    ASSERT_EQ(crate.vertexCount, 12u);
    ASSERT_EQ(crate.indexCount, 30u);
    // The cube's side is 4, so its bottom face lies at y = -2.
    for (uint32_t i = 0; i < crate.indexCount; ++i) {
        ASSERT_LT(crate.indices[i], 12u);
        // No triangle lies in the bottom face.
        if (i % 3 == 0) {
            const MeshVertex* v = crate.vertices;
            EXPECT_FALSE(v[crate.indices[i]].y == -2 && v[crate.indices[i + 1]].y == -2 &&
                         v[crate.indices[i + 2]].y == -2);
        }
    }
}

TEST_F(CrateSlide, APushAlongXSlidesAboutThreePointSevenEightInOneHundredAndThreeSteps) {
    Crate crate;
    place(crate, 0, 1.9f, 0, 30);
    SceneObject mover = moverAt(-3, 1.9f, 0);
    crate.onCollision(&mover, 0, 0, 0);
    // The push has a fixed size of 0.2, although the mover is 3 away, and points along world x
    // despite the crate's turn of 30 degrees.
    EXPECT_FLOAT_EQ(crate.velocity.x, 0.2f);
    EXPECT_EQ(crate.velocity.z, 0);
    EXPECT_EQ(playedSounds(), std::vector<int>{SOUND_HIT_CRATE});

    crate.update(0);
    // The velocity is cut to 95 percent before it is applied: 0.2 * 0.95 = 0.19.
    EXPECT_NEAR(crate.position.x, 0.19f, 1e-6);
    EXPECT_NEAR(crate.worldPosition.x, 0.19f, 1e-6);
    // The + 1 is the update made above. The steps shrink by 5 percent each and would add up to 3.8
    // without end; after 103 the velocity is about 0.00102 and the sum 3.78, and the next cut
    // takes it below 0.001, where the crate rests.
    EXPECT_EQ(slideToRest(crate) + 1, 103);
    EXPECT_NEAR(crate.position.x, 3.78f, 0.005f);
    EXPECT_EQ(crate.position.y, 1.9f);
    EXPECT_EQ(crate.position.z, 0);
}

TEST_F(CrateSlide, AMoverStraightAboveGivesNoPushButTheSound) {
    Crate crate;
    place(crate, 5, 1.9f, 5);
    SceneObject mover = moverAt(5, 6, 5);
    // With no horizontal distance between the centres there is no direction to push in, and the
    // length must not be divided by. The movement passed in has no influence on the push.
    crate.onCollision(&mover, 1, 2, 3);
    EXPECT_EQ(speed(crate.velocity), 0);
    EXPECT_EQ(playedSounds(), std::vector<int>{SOUND_HIT_CRATE});
}

TEST_F(CrateSlide, PushesFromSuccessiveContactsAddUp) {
    Crate crate;
    place(crate, 0, 1.9f, 0);
    SceneObject fromWest = moverAt(-3, 1.9f, 0);
    SceneObject fromSouth = moverAt(0, 1.9f, -3);
    crate.onCollision(&fromWest, 0, 0, 0);
    crate.onCollision(&fromSouth, 0, 0, 0);
    // The components add up without being scaled back, so the crate is now faster than one push
    // alone would make it.
    EXPECT_FLOAT_EQ(crate.velocity.x, 0.2f);
    EXPECT_FLOAT_EQ(crate.velocity.z, 0.2f);
    EXPECT_EQ(playedSounds().size(), 2u);
}

// The slide that gets blocked stops the crate exactly where its last free step left it and
// pushes the crate it ran into along the line between their centres.
TEST_F(CrateSlide, SlidingIntoAnotherCrateStopsAndPushesIt) {
    Crate sliding, standing;
    // The boxes reach 2 from their centres, so they share z from 1.5 to 2 and meet once the
    // sliding crate's x gets to 0.5. Its steps take it to 0.19 and 0.3705; the third would reach
    // 0.542 and is blocked.
    place(sliding, 0, 1.9f, 0);
    place(standing, 4.5f, 1.9f, 3.5f);
    SceneObject mover = moverAt(-3, 1.9f, 0);
    sliding.onCollision(&mover, 0, 0, 0);

    D3DVECTOR position{}, velocity{};
    D3DMATRIX local{}, worldMatrix{};
    for (int guard = 0; guard < 50 && speed(sliding.velocity) != 0; ++guard) {
        // Saved before each update, so after the loop these hold the state just before the blocked
        // step.
        position = sliding.position;
        velocity = sliding.velocity;
        local = sliding.local;
        worldMatrix = sliding.world;
        sliding.update(0);
    }
    ASSERT_EQ(speed(sliding.velocity), 0);
    EXPECT_LT(position.x, 0.5f);
    EXPECT_EQ(sliding.position.x, position.x);
    EXPECT_EQ(sliding.position.z, position.z);
    EXPECT_TRUE(sameMatrix(sliding.local, local));
    EXPECT_TRUE(sameMatrix(sliding.world, worldMatrix));

    // The contact happened where the blocked step would have put the sliding crate.
    const float contactX = position.x + velocity.x * 0.95f;
    // With x about 0.542 at the contact, dx is 3.958 and the length 5.284, which splits the push
    // of 0.2 into about 0.150 along x and 0.132 along z.
    const float dx = 4.5f - contactX, dz = 3.5f;
    const float length = std::sqrt(dx * dx + dz * dz);
    EXPECT_NEAR(standing.velocity.x, 0.2f * dx / length, 1e-5);
    EXPECT_EQ(standing.velocity.y, 0);
    EXPECT_NEAR(standing.velocity.z, 0.2f * dz / length, 1e-5);
    EXPECT_EQ(playedSounds(), (std::vector<int>{SOUND_HIT_CRATE, SOUND_HIT_CRATE}));
}

TEST_F(CrateSlide, TheArenaEdgeStopsItWithItsCentreInside) {
    Crate crate;
    // A free slide would cover 3.78, but the edge at 50 is 2 away, so the crate has to be stopped
    // on the way.
    place(crate, 48, 1.9f, 0);
    SceneObject mover = moverAt(45, 1.9f, 0);
    crate.onCollision(&mover, 0, 0, 0);
    float lastVelocity = 0;
    for (int guard = 0; guard < 200 && speed(crate.velocity) != 0; ++guard) {
        lastVelocity = crate.velocity.x;
        crate.update(0);
    }
    EXPECT_LE(crate.position.x, 50);
    // The step that was refused would have carried the centre past the edge, which shows that the
    // crate didn't stop early.
    EXPECT_GT(crate.position.x + lastVelocity * 0.95f, 50);
    EXPECT_EQ(crate.worldPosition.x, crate.position.x);
}

TEST_F(CrateSlide, ComingToRestItIsTestedOnceMoreWhereItStands) {
    Crate crate;
    Bump intruder;
    place(crate, 0, 1.9f, 0);
    place(intruder, 2.5f, 1.9f, 0);
    // One cut gives 0.00095, which is slow enough to rest at once. The intruder already overlaps
    // the crate, from 1.5 to 2 along x, so a test of the standing position must find it.
    crate.velocity = {0.001f, 0, 0};
    const D3DMATRIX before = crate.world;

    crate.update(0);
    EXPECT_EQ(speed(crate.velocity), 0);
    EXPECT_EQ(intruder.hits, 1);
    EXPECT_EQ(intruder.lastMover, &crate);
    EXPECT_EQ(crate.position.x, 0);
    EXPECT_TRUE(sameMatrix(crate.world, before));

    // The velocity is now zero, so the second update tests nothing and the count stays at 1.
    crate.update(0);
    EXPECT_EQ(intruder.hits, 1);
}

TEST_F(CrateSlide, AtRestUpdateDoesNothing) {
    Crate crate;
    Bump intruder;
    place(crate, 0, 1.9f, 0);
    // Placed inside the crate, so any collision test during the update would count a hit.
    place(intruder, 1, 1.9f, 0);
    crate.update(0);
    EXPECT_EQ(intruder.hits, 0);
    EXPECT_EQ(crate.position.x, 0);
}

} // namespace
