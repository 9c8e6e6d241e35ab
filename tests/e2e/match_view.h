// How the play tests recognise the match on the screen: the colours of the two tanks, the
// crates and the health gauges as the generated textures and the scene light give them, and
// where each thing stands in an 800 by 600 frame.
#pragma once

#include <gtest/gtest.h>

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
// The health gauges' warm end (red, orange, yellow) and the fixed gauges' blue.
inline bool healthGaugeColour(Rgb p) {
    return p.r >= 120 && p.b <= 70 && p.r >= p.b + 90;
}
inline bool fixedGaugeColour(Rgb p) {
    return p.b >= 110 && p.b >= p.r + 40;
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

} // namespace match_view
