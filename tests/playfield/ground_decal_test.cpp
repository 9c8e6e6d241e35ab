/*
 * Checks that the ground decal lets a tank stand on it yet stops a shell that crosses it. The
 * fixture puts one turned decal among a playfield's solids; the tank asks through tryMove, while
 * the shell meets the sheet during its own updates. StepTime is global, so the destructor resets
 * it.
 */
#include <gtest/gtest.h>

#include "game/game_world.h"
#include "game/match_rules.h"
#include "playfield/ground_decal.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/shell.h"

namespace {

class Decal : public testing::Test {
  protected:
    Decal() {
        // The decal is a member of the fixture, so the list must not delete it.
        playfield.disownSolids();
        decal.setPose(-10, 0.1f, -10, 0, 0, 70);
        decal.rebuildLocal();
        decal.rebuildWorld();
        decal.update(0);
        decal.flags = FLAG_DRAWN;
        decal.playfield = &playfield;
        playfield.solids.add(&decal, 1);
    }
    ~Decal() override { StepTime = 0; }

    GroundDecal decal;
    Playfield playfield;
};

TEST_F(Decal, ATankOnItIsNeverBlocked) {
    EXPECT_EQ(decal.collisionClass, CLASS_PASSIVE);
    SceneObject tank;
    tank.setPose(-10, 1, -10, 0, 0, 0);
    tank.rebuildLocal();
    tank.rebuildWorld();
    EXPECT_TRUE(playfield.tryMove(&tank));
}

// The points tell the turned outline from an unturned one: (2, -10) is 12 along x, within an
// unturned half-width of 15, and (-10, 3) is 13 along z, beyond the unturned 10.5.
struct CrossingCase {
    float x, z;
    bool stops;
};

class DecalCrossing : public Decal, public testing::WithParamInterface<CrossingCase> {};

// A shell falling through the sheet's plane stops on it inside its turned outline only.
TEST_P(DecalCrossing, AShellCrossingTheSheetStopsOnIt) {
    // Each update falls 50 * 0.025 = 1.25: from 2 to 0.75, then through 0.1 to -0.5.
    StepTime = 0.025f;
    Shell shell;
    shell.position = {GetParam().x, 2, GetParam().z};
    shell.velocity = {0, -50, 0};
    shell.rebuildLocal();
    shell.rebuildWorld();
    shell.smokeSpacing = 0.01f;
    shell.playfield = &playfield;
    shell.update(0);
    shell.update(0);
    if (GetParam().stops) {
        EXPECT_EQ(shell.flags, FLAG_REMOVE);
        EXPECT_NEAR(shell.world._42, 0.1f, 1e-4);
    } else {
        EXPECT_EQ(shell.flags, FLAG_UPDATED);
        EXPECT_NEAR(shell.world._42, -0.5f, 1e-4);
    }
}

// Turned 70 degrees, the 30 by 21 sheet reaches about 14 units along z from its centre, but
// only about 10 along x.
INSTANTIATE_TEST_SUITE_P(Points, DecalCrossing,
                         testing::Values(CrossingCase{-10, -10, true}, CrossingCase{-10, 3, true},
                                         CrossingCase{2, -10, false},
                                         CrossingCase{-10, -27, false}));

} // namespace
