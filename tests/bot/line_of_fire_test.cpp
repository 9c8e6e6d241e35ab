// The computer's sight of a crate and its line-of-fire test against the game's own: for paths
// across a turned crate, the computer sees the crate in the way exactly where the game's path
// test meets the crate's box, and a margin widens the box on every side.
#include <gtest/gtest.h>

#include <cmath>

#include "bot/bot_random.h"
#include "bot/bot_view.h"
#include "bot/line_of_fire.h"
#include "playfield/crate.h"
#include "playfield/playfield.h"
#include "tank/tank.h"

namespace {

// A crate on a playfield of its own, as the computer sees it from a tank there.
struct PlacedCrate {
    Playfield playfield;
    Crate crate;
    Tank viewer;
    CrateSight sight;

    PlacedCrate(float x, float z, float heading) {
        playfield.disownSolids();
        crate.setPose(x, 1.9f, z, 0, 0, heading);
        crate.rebuildLocal();
        crate.rebuildWorld();
        playfield.solids.add(static_cast<SceneObject*>(&crate), 1);
        viewer.playfield = &playfield;
        BotView view = observe(viewer, viewer, 0);
        EXPECT_EQ(view.crateCount, 1);
        sight = view.crates[0];
    }

    // The game's test, at the height shells fly.
    bool gameMeets(Vec2 a, Vec2 b) {
        SegmentQuery query = {};
        query.start = {a.x, 2.55f, a.z};
        query.delta = {b.x - a.x, 0, b.z - a.z};
        return crate.segmentHitsBox(&query);
    }
};

TEST(LineOfFire, AgreesWithTheGamesPathTestAcrossATurnedCrate) {
    BotRandom random(5);
    for (float heading : {0.0f, 30.0f, 45.0f, 145.0f}) {
        PlacedCrate placed(3, -2, heading);
        int met = 0;
        for (int n = 0; n < 2000; ++n) {
            Vec2 a = {random.between(-10, 16), random.between(-15, 11)};
            Vec2 b = {random.between(-10, 16), random.between(-15, 11)};
            bool game = placed.gameMeets(a, b);
            // Paths that only graze a face or a corner may fall either way.
            bool grazing = segmentMeetsCrate(a, b, placed.sight, 0.01f) !=
                           segmentMeetsCrate(a, b, placed.sight, -0.01f);
            if (!grazing) {
                EXPECT_EQ(segmentMeetsCrate(a, b, placed.sight, 0), game)
                    << heading << "°: " << a.x << "," << a.z << " to " << b.x << "," << b.z;
            }
            met += game;
        }
        EXPECT_GT(met, 200) << "too few paths met the crate to tell";
    }
}

TEST(LineOfFire, AMarginWidensTheBoxAndEndsCount) {
    PlacedCrate placed(0, 0, 0);
    const struct {
        Vec2 a, b;
        float margin;
        bool meets;
    } cases[] = {
        {{-10, 2.5f}, {10, 2.5f}, 0, false}, // passes half a unit beside the face
        {{-10, 2.5f}, {10, 2.5f}, 1, true},  // within the margin
        {{-10, -2.5f}, {10, -2.5f}, 0.4f, false},
        {{-10, 0}, {-3, 0}, 0, false},        // ends short of it
        {{-10, 0}, {-1, 0}, 0, true},         // ends inside it
        {{1, 1}, {1.5f, 1.5f}, 0, true},      // wholly inside
        {{-10, -10}, {10, 10}, 0, true},      // through the corners
        {{-10, 3.5f}, {3.5f, -10}, 0, false}, // 1.8 past a corner
        {{-10, 3.5f}, {3.5f, -10}, 1, false}, // the widened box's corner still 0.4 off
        {{-10, 3.5f}, {3.5f, -10}, 2, true},
        {{-10, 0}, {10, 0}, -2, false}, // a margin that leaves no box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.z << " to " << c.b.x << "," << c.b.z
                                        << " margin " << c.margin);
        EXPECT_EQ(segmentMeetsCrate(c.a, c.b, placed.sight, c.margin), c.meets);
    }
}

} // namespace
