// The first frame of a match: the control panel, the statistics text, the arena with its decal
// and crates, both tanks side by side and both health gauges at full length.
#include <gtest/gtest.h>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

class FirstFrame : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = "first_frame";
        script.frames = 4;
        // A repaint may come before the first frame step.
        script.captures = {1, 2, 3};
        played = new play::Played(play::play(script));
        first = played->presentAtClock(25);
    }
    static void TearDownTestSuite() { delete played; }

    static const display_testing::Frame& frame() { return played->frame(first); }
    static play::ScreenPoint screenOf(D3DVECTOR world) {
        return play::screenOf(played->capture(first).view, world, 800, 600);
    }

    static play::Played* played;
    static int first;
};
play::Played* FirstFrame::played = nullptr;
int FirstFrame::first = -1;

TEST_F(FirstFrame, IsTheFirstFrameStepsPicture) {
    EXPECT_EQ(played->exitCode, 0);
    ASSERT_GT(first, 0) << "no frame of the first step among the first three presents";
    EXPECT_EQ(frame().width, 800);
    EXPECT_EQ(frame().height, 600);
}

// The panel is drawn with point filtering at its own size: where its pieces are opaque the
// frame shows their texels (except under the statistics text drawn over it).
TEST_F(FirstFrame, ControlPanelFillsTheTopLeftCornerPieceByPiece) {
    ASSERT_EQ(controlPanelPicture().width, 384u);
    const Region text = {60, 50, 360, 170};
    int opaque = 0, matching = 0;
    for (int y = 0; y < 255; ++y)
        for (int x = 0; x < 383; ++x) {
            uint32_t texel = controlPanelAt(x, y);
            bool inText = x >= text.left && x < text.right && y >= text.top && y < text.bottom;
            if (inText || texel >> 24 != 0xFF)
                continue;
            ++opaque;
            Rgb want = {int(texel >> 16 & 0xFF), int(texel >> 8 & 0xFF), int(texel & 0xFF)};
            matching += play::near(want, 24)(play::rgbAt(frame(), x, y)) ? 1 : 0;
        }
    ASSERT_GT(opaque, 20000);
    EXPECT_GE(double(matching) / opaque, 0.97);
}

struct TextLine {
    const char* what;
    Rgb colour;
    int left, top;
};

// Each line starts at its place in its colour; the headline is the large one.
TEST_F(FirstFrame, HeadlineAndStatisticsLinesAtTheirPlacesAndColours) {
    const TextLine lines[] = {
        {"headline Zorbin", {0, 240, 0}, 115, 55},
        {"frame rate", {0, 240, 0}, 65, 105},
        {"particles", {0, 128, 0}, 65, 120},
        {"total texture memory", {240, 240, 0}, 65, 135},
        {"free texture memory", {128, 128, 0}, 65, 150},
    };
    for (const TextLine& line : lines) {
        int height = line.top == 55 ? 40 : 15;
        Region band = {line.left - 10, line.top, 420, line.top + height};
        Region ink = play::boundsOf(frame(), band, play::near(line.colour, 12));
        // The headline's decorative script starts its first letter a little to the right.
        EXPECT_GE(ink.left, line.left) << line.what;
        EXPECT_LE(ink.left, line.left + (line.top == 55 ? 12 : 3)) << line.what;
        EXPECT_LE(ink.top, line.top + 5) << line.what;
        EXPECT_GE(ink.right - ink.left, line.top == 55 ? 150 : 60) << line.what;
    }
    // The headline's letters are about 30 pixels high; the other lines' about 10.
    Region headline = play::boundsOf(frame(), {100, 50, 420, 100}, play::near({0, 240, 0}, 12));
    EXPECT_GE(headline.bottom - headline.top, 20);
    EXPECT_EQ(play::countPixels(frame(), {0, 480, 800, 600}, play::near({240, 0, 0}, 20)), 0)
        << "no Mrtvej while both tanks are whole";
}

TEST_F(FirstFrame, GroundWithItsDecal) {
    // The paper decal lies at (-10, 0.1, -10); the floor all around the tanks.
    auto paper = play::near({250, 240, 215}, 25);
    play::ScreenPoint decal = screenOf({-10, 0.1f, -10});
    EXPECT_GE(play::fractionOf(frame(), play::around(int(decal.x), int(decal.y), 30, 30), paper),
              0.6);
    auto floor = [](Rgb p) { return p.r >= 90 && p.r <= 215 && p.r >= p.b + 8 && p.r >= p.g; };
    for (D3DVECTOR ground : {D3DVECTOR{0, 0, 12}, D3DVECTOR{-25, 0, 15}}) {
        play::ScreenPoint at = screenOf(ground);
        EXPECT_GE(play::fractionOf(frame(), play::around(int(at.x), int(at.y), 15, 15), floor), 0.9)
            << "floor at " << ground.x << ", " << ground.z;
    }
}

// Crate 1 shows below the control panel and crate 2 beside the left gauge, which hide parts of
// them; crate 3 stands free. The lit faces of the wood are counted.
TEST_F(FirstFrame, ThreeCratesWhereTheyWerePlaced) {
    struct Placed {
        D3DVECTOR centre;
        int visible;
    };
    for (Placed crate :
         {Placed{{10, 1.9f, -10}, 40}, Placed{{20, 1.9f, 15}, 300}, Placed{{-20, 1.9f, 0}, 600}}) {
        play::ScreenPoint at = screenOf(crate.centre);
        EXPECT_GE(
            play::countPixels(frame(), play::around(int(at.x), int(at.y), 35, 35), crateColour),
            crate.visible)
            << "crate at " << crate.centre.x << ", " << crate.centre.z;
    }
}

// Tank 1 (arrow keys) on the right, tank 2 (letter keys) on the left, level and centred.
TEST_F(FirstFrame, BothTanksSideBySideTank1OnTheRight) {
    Spot tank1 = tank1At(frame());
    Spot tank2 = tank2At(frame());
    play::ScreenPoint tank1Place = screenOf({-10, 2, 0});
    play::ScreenPoint tank2Place = screenOf({10, 2, 0});
    EXPECT_NEAR(tank1.x, tank1Place.x, 20);
    EXPECT_NEAR(tank2.x, tank2Place.x, 20);
    EXPECT_GT(tank1.x, 480);
    EXPECT_LT(tank2.x, 320);
    EXPECT_NEAR(tank1.y, tank2.y, 15);
    EXPECT_NEAR(tank1.x + tank2.x, 800, 40);
}

// Each health gauge hangs in the lower corner of its player's side, at full length, with the
// fixed half-length gauge beside it; the two corners mirror each other.
TEST_F(FirstFrame, HealthGaugesFullInTheLowerCorners) {
    Region left = play::boundsOf(frame(), LEFT_GAUGE, healthGaugeColour);
    Region right = play::boundsOf(frame(), RIGHT_GAUGE, healthGaugeColour);
    ASSERT_LT(left.left, left.right);
    ASSERT_LT(right.left, right.right);
    EXPECT_GE(left.bottom - left.top, 150);
    EXPECT_NEAR(left.bottom - left.top, right.bottom - right.top, 4);
    EXPECT_NEAR(left.left + right.right, 800, 6);
    EXPECT_GE(play::countPixels(frame(), LEFT_GAUGE, fixedGaugeColour), 1000);
    EXPECT_GE(play::countPixels(frame(), RIGHT_GAUGE, fixedGaugeColour), 1000);
}

// Only duel_boxview draws the collision boxes: here hardly a light pixel lies along them.
TEST_F(FirstFrame, NoCollisionBoxes) {
    // Nothing has moved since the first frame.
    for (const NamedObject& object : boxedObjects())
        EXPECT_LE(boxOutlineCover(frame(), played->capture(first).view, *object.object), 0.15)
            << object.name;
}

} // namespace
