// Firing: tank 2 turns to face tank 1 and fires nine shells into it. The shot sound, the muzzle
// flash and the smoke trail; each hit shortens tank 1's gauge by 12 of 100; the ninth wrecks it
// with five explosions, the wreck texture, the explosion sound and "Mrtvej" on its player's
// side; the wrecked player then fires in vain.
#include <gtest/gtest.h>

#include <map>

#include "playfield/gauge.h"
#include "playfield/smoke_puff.h"
#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

// Tank 2 turns on the spot for 126 frames, half a turn at 1 radian a second, to face tank 1.
constexpr int TURN = 10, TURN_END = 136;
// The fire key held: shells leave at frame 150 and every 0.6 seconds after; each reaches tank 1
// some 9 frames later (the ninth at about frame 351).
constexpr int FIRE = 150, FIRE_END = 360;
// Tank 1, still whole, fires once into crate 3 just in front of it, which slides away while
// tank 2's third shell is on its way: the picture of a match in progress.
constexpr int CRATE_SHOT = 196, IN_PROGRESS = 201;
// After the wreck has burnt out, tank 1's player holds the right mouse button.
constexpr int DEAD_FIRE = 390, DEAD_FIRE_END = 425, END = 430;
constexpr int WRECK_EXPECTED = 351;

struct Snapshot {
    float health;
    bool wrecked;
    int particles;
};

class Fire : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = "fire";
        script.frames = END;
        script.captures = {FIRE - 1, FIRE, FIRE + 4, IN_PROGRESS, DEAD_FIRE + 5, DEAD_FIRE_END - 1};
        // Between the shots, after each hit; and the frames around the wreck.
        for (int shot = 0; shot < 8; ++shot)
            script.captures.push_back(FIRE + 15 + shot * 24);
        for (int n = WRECK_EXPECTED - 6; n <= WRECK_EXPECTED + 6; ++n)
            script.captures.push_back(n);
        play::hold(script.inputs, SDL_SCANCODE_A, TURN, TURN_END);
        play::hold(script.inputs, SDL_SCANCODE_LCTRL, FIRE, FIRE_END);
        // The first shot's sound ends before its shell lands, and the hit's before the next
        // shot, so each is heard alone.
        script.inputs.push_back(play::waitRealTime(FIRE + 1, 1000));
        script.inputs.push_back(play::waitRealTime(FIRE + 14, 1000));
        script.inputs.push_back(play::pressButton(CRATE_SHOT, SDL_BUTTON_RIGHT, 400, 300));
        script.inputs.push_back(play::releaseButton(CRATE_SHOT + 2, SDL_BUTTON_RIGHT, 400, 300));
        script.inputs.push_back(play::pressButton(DEAD_FIRE, SDL_BUTTON_RIGHT, 400, 300));
        script.inputs.push_back(play::releaseButton(DEAD_FIRE_END, SDL_BUTTON_RIGHT, 400, 300));
        script.onFrame = [](int present) {
            snapshots[present] = {tank1.healthBar->value, tank1.tankState == TANK_WRECKED,
                                  puffCount};
        };
        played = new play::Played(play::play(script));
        for (const auto& [present, snapshot] : snapshots)
            if (snapshot.wrecked && wreck < 0)
                wreck = present;
    }
    static void TearDownTestSuite() { delete played; }

    static const display_testing::Frame& frame(int n) { return played->frame(n); }
    static const D3DMATRIX& view() { return played->capture(FIRE - 1).view; }
    // The last captured frame before `before` in which tank 1 had this health.
    static int capturedAtHealth(float health, int before = END) {
        int found = -1;
        for (const auto& [present, capture] : played->captures)
            if (present < before && snapshots[present].health == health)
                found = present;
        return found;
    }

    static play::Played* played;
    static std::map<int, Snapshot> snapshots;
    static int wreck;
};
play::Played* Fire::played = nullptr;
std::map<int, Snapshot> Fire::snapshots;
int Fire::wreck = -1;

// Tank 2's muzzle after the half turn: 6.5 units ahead of the barrel's pivot, towards tank 1.
constexpr D3DVECTOR TANK2_MUZZLE = {3.5f, 2.55f, 0};

// Fire and smoke are added onto the picture in red and green, never blue: pixels that grew
// warmer while their blue stayed (over the near-white decal as over the floor).
int warmed(const display_testing::Frame& before, const display_testing::Frame& after,
           Region region) {
    int count = 0;
    for (int y = region.top; y < region.bottom; ++y)
        for (int x = region.left; x < region.right; ++x) {
            Rgb a = play::rgbAt(before, x, y), b = play::rgbAt(after, x, y);
            if ((b.r + b.g) - (a.r + a.g) >= 8 && std::abs(b.b - a.b) <= 3)
                ++count;
        }
    return count;
}

TEST_F(Fire, TheProgramRanTheWholeScript) {
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_EQ(played->presents, END);
    EXPECT_GT(wreck, 0) << "tank 1 was never wrecked";
}

TEST_F(Fire, AShotFlashesAtTheMuzzleSoundsAndTrailsSmoke) {
    play::ScreenPoint muzzle = play::screenOf(view(), TANK2_MUZZLE, 800, 600);
    Region atMuzzle = play::around(int(muzzle.x), int(muzzle.y), 25, 25);
    EXPECT_GE(warmed(frame(FIRE - 1), frame(FIRE), atMuzzle), 150) << "muzzle flash";
    // Four frames on, the shell is 5 units out: puffs all along its way towards tank 1, beyond
    // the reach of the flash.
    play::ScreenPoint ahead = play::screenOf(view(), {-1.5f, 2.55f, 0}, 800, 600);
    Region along = {int(muzzle.x) + 35, int(ahead.y) - 10, int(ahead.x) + 5, int(ahead.y) + 10};
    int trail = warmed(frame(FIRE - 1), frame(FIRE + 4), along);
    EXPECT_GE(trail, 40) << "smoke trail";
    EXPECT_GE(trail, 3 * warmed(frame(FIRE - 1), frame(FIRE), along)) << "more than the flash";
    EXPECT_GE(play::findSound(played->audio, "SOUNDS/ZVUK3.WAV").match, 0.75);
    EXPECT_GE(play::findSound(played->audio, "SOUNDS/ZASAH2.WAV").match, 0.75) << "hit";
}

// The top of the bar sits where the gauge's geometry puts it for the health left, until the bar
// is shorter than the fixed gauge in front of it, which then hides its end.
TEST_F(Fire, EveryHitShortensTheGaugeByTwelve) {
    int previousTop = 0;
    for (int hits = 0; hits <= 8; ++hits) {
        float health = 100 - 12.0f * hits;
        int present = capturedAtHealth(health);
        ASSERT_GT(present, 0) << "no frame with health " << health;
        Region bar = play::boundsOf(frame(present), RIGHT_GAUGE, healthGaugeColour);
        if (health >= 52) {
            EXPECT_NEAR(bar.top, healthGaugeTop(gaugePanel.healthGauge1, view(), health), 5)
                << "health " << health;
        }
        EXPECT_GT(bar.top, previousTop) << "health " << health;
        previousTop = bar.top;
    }
    // Tank 2's own gauge stays full.
    int last = capturedAtHealth(4);
    EXPECT_EQ(play::boundsOf(frame(last), LEFT_GAUGE, healthGaugeColour).top,
              play::boundsOf(frame(FIRE - 1), LEFT_GAUGE, healthGaugeColour).top);
}

TEST_F(Fire, TheNinthHitWrecksTheTank) {
    ASSERT_GT(wreck, 0);
    EXPECT_NEAR(wreck, WRECK_EXPECTED, 3);
    EXPECT_EQ(snapshots[wreck - 1].health, 4);
    EXPECT_EQ(snapshots[wreck].health, 0);
    // Against the wreck once its fire has died down: fire above the tank, at its front and
    // back and on both sides.
    const display_testing::Frame& before = frame(DEAD_FIRE + 5);
    const display_testing::Frame& after = frame(wreck);
    D3DVECTOR p = {-10, 0, 0};
    for (D3DVECTOR burst :
         {D3DVECTOR{p.x, 3, 0}, D3DVECTOR{p.x + 2, 2, 0}, D3DVECTOR{p.x - 2, 2, 0},
          D3DVECTOR{p.x, 2, -2}, D3DVECTOR{p.x, 2, 2}}) {
        play::ScreenPoint at = play::screenOf(view(), burst, 800, 600);
        EXPECT_GE(warmed(before, after, play::around(int(at.x), int(at.y), 8, 8)), 20)
            << "burst at " << burst.x << ", " << burst.y << ", " << burst.z;
    }
    // The olive camouflage gives way to the wreck's dark texture.
    EXPECT_GE(play::countPixels(frame(wreck - 1), ARENA_BAND, tank1Colour), 2000);
    EXPECT_LE(play::countPixels(frame(wreck + 6), ARENA_BAND, tank1Colour), 100);
    EXPECT_GE(play::findSound(played->audio, "SOUNDS/VYBUCH.WAV").match, 0.75);
}

// "Mrtvej" in red with a yellow edge, 500 pixels down, on the side of tank 1's player (right),
// from the frame drawn after the update that wrecked the tank.
TEST_F(Fire, MrtvejShowsOnTheWreckedPlayersSide) {
    ASSERT_GT(wreck, 0);
    const Region right = {570, 495, 800, 540};
    const Region left = {10, 495, 240, 540};
    auto red = play::near({240, 0, 0}, 10);
    auto yellow = play::near({240, 240, 0}, 10);
    EXPECT_EQ(play::countPixels(frame(wreck - 1), right, red), 0);
    for (int n : {wreck, wreck + 1, wreck + 6}) {
        Region ink = play::boundsOf(frame(n), right, red);
        EXPECT_NEAR(ink.left, 582, 6) << "frame " << n;
        EXPECT_GE(play::countPixels(frame(n), right, red), 120) << "frame " << n;
        EXPECT_GE(play::countPixels(frame(n), right, yellow), 8) << "frame " << n;
        EXPECT_EQ(play::countPixels(frame(n), left, red), 0) << "frame " << n;
    }
}

// Once the wreck's fire has died down the arena is still; the right mouse button (tank 1's
// fire) held for 35 frames makes no flash and no smoke.
TEST_F(Fire, TheWreckedPlayerCannotFire) {
    EXPECT_EQ(snapshots[DEAD_FIRE + 5].particles, 0);
    EXPECT_EQ(snapshots[DEAD_FIRE_END - 1].particles, 0);
    EXPECT_EQ(play::countChanged(frame(DEAD_FIRE + 5), frame(DEAD_FIRE_END - 1), ARENA_BAND), 0);
}

} // namespace
