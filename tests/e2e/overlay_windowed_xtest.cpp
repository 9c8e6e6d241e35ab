// The overlay in a window whose picture follows its size: the window opens at the picture's
// 800 by 600; maximised to 1920 by 1061, and later dragged down to 640 by 480, the wreck's
// "Mrtvej", the score's "Výhry", the headline and the statistics keep their places relative to
// the picture, each round played as the rounds test plays it.
#include <gtest/gtest.h>

#include <algorithm>

#include "playfield/gauge.h"
#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using match_view::Region;

constexpr int ROUND_FRAMES = 200;
constexpr int TURN = 10, TURN_FRAMES = 126, WEAKEN = 138, FIRE = 140, FIRE_FRAMES = 20, NEXT = 180;
constexpr int FIRST = 1, MAXIMISE = 2, SHRINK = ROUND_FRAMES - 10, END = 2 * ROUND_FRAMES + 10;

struct WindowSize {
    int width, height;
};
constexpr WindowSize MAXIMISED = {1920, 1061}, SMALL = {640, 480};

// A rectangle laid out in the 800 by 600 picture, where the game places it in a picture of
// the given size: on the control panel (the top-left 384 by 256) scaled by the smaller ratio,
// elsewhere starting at the same place relative to the picture, its extent at that scale.
Region placed(Region laidOut, WindowSize size) {
    double ratioX = size.width / 800.0, ratioY = size.height / 600.0;
    double scale = std::min(ratioX, ratioY);
    bool onPanel = laidOut.left < 384 && laidOut.top < 256;
    int x = int(laidOut.left * (onPanel ? scale : ratioX));
    int y = int(laidOut.top * (onPanel ? scale : ratioY));
    return {x, y, x + int((laidOut.right - laidOut.left) * scale),
            y + int((laidOut.bottom - laidOut.top) * scale)};
}

// Laid out at 800 by 600: the notice over the wrecked tank 1 (its headline font at (580, 500)),
// the score's lines (tank 2's left, tank 1's right), the headline and the first statistics line
// on the panel.
constexpr Region WRECK_NOTICE = {570, 490, 790, 545};
constexpr Region LEFT_SCORE = {165, 565, 300, 600};
constexpr Region RIGHT_SCORE = {550, 565, 645, 600};
constexpr Region HEADLINE = {110, 50, 300, 95};
constexpr Region FRAME_RATE_LINE = {60, 100, 260, 120};

auto noticeRed = play::near({240, 0, 0}, 24);
auto textGreen = play::near({0, 240, 0}, 40);

// Tank 1 a wreck, before Return; and the next round started, with the score.
int wreckFrame(int round) {
    return round * ROUND_FRAMES + NEXT - 2;
}
int scoreFrame(int round) {
    return round * ROUND_FRAMES + NEXT + 4;
}

// The program is played once, for every test of this process.
const play::Played& played() {
    static const play::Played once = [] {
        play::Script script;
        script.name = "overlay_windowed";
        script.frames = END;
        script.audio = play::Audio::Discard;
        script.inputs.push_back(play::resizeWindow(MAXIMISE, MAXIMISED.width, MAXIMISED.height));
        script.inputs.push_back(play::resizeWindow(SHRINK, SMALL.width, SMALL.height));
        script.captures = {FIRST};
        for (int round = 0; round < 2; ++round) {
            int at = round * ROUND_FRAMES;
            play::hold(script.inputs, SDL_SCANCODE_A, at + TURN, at + TURN + TURN_FRAMES);
            play::hold(script.inputs, SDL_SCANCODE_LCTRL, at + FIRE, at + FIRE + FIRE_FRAMES);
            play::hold(script.inputs, SDL_SCANCODE_RETURN, at + NEXT, at + NEXT + 2);
            script.captures.push_back(wreckFrame(round));
            script.captures.push_back(scoreFrame(round));
        }
        script.onFrame = [](int present) {
            if (present % ROUND_FRAMES == WEAKEN)
                gaugePanel.healthGauge1.setValue(10);
        };
        return play::play(script);
    }();
    return once;
}

TEST(OverlayInAnyWindow, TheWindowOpensAtThePicturesOwnSize) {
    EXPECT_EQ(played().exitCode, 0);
    EXPECT_EQ(played().frame(FIRST).width, 800);
    EXPECT_EQ(played().frame(FIRST).height, 600);
}

struct Round {
    int number;
    WindowSize size;
};

class OverlayPlaces : public testing::TestWithParam<Round> {};

TEST_P(OverlayPlaces, TheTextsKeepTheirPlacesRelativeToThePicture) {
    const WindowSize size = GetParam().size;
    const double scale = std::min(size.width / 800.0, size.height / 600.0);
    const auto enough = [scale](int atLaidOutSize) { return int(atLaidOutSize * scale * scale); };
    const display_testing::Frame& wreck = played().frame(wreckFrame(GetParam().number));
    const display_testing::Frame& score = played().frame(scoreFrame(GetParam().number));
    ASSERT_EQ(wreck.width, size.width);
    ASSERT_EQ(wreck.height, size.height);

    const Region notice = placed(WRECK_NOTICE, size);
    const int noticeRedThere = play::countPixels(wreck, notice, noticeRed);
    EXPECT_GE(noticeRedThere, enough(150)) << "no wreck notice at its place";
    EXPECT_GE(noticeRedThere,
              play::countPixels(wreck, {0, 0, size.width, size.height}, noticeRed) * 9 / 10)
        << "the wreck notice is elsewhere";

    for (Region side : {LEFT_SCORE, RIGHT_SCORE})
        EXPECT_GE(play::countPixels(score, placed(side, size), textGreen), enough(60))
            << "no score at its place";
    EXPECT_GE(play::countPixels(score, placed(HEADLINE, size), textGreen), enough(200));
    EXPECT_GE(play::countPixels(score, placed(FRAME_RATE_LINE, size), textGreen), enough(100));
}

INSTANTIATE_TEST_SUITE_P(Windows, OverlayPlaces,
                         testing::Values(Round{0, MAXIMISED}, Round{1, SMALL}),
                         [](const testing::TestParamInfo<Round>& info) {
                             return std::to_string(info.param.size.width) + "x" +
                                    std::to_string(info.param.size.height);
                         });

} // namespace
