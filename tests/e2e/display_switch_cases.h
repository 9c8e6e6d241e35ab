// Alt+Enter twice in the middle of a match, in the program built for either display: the
// window changes to the other kind with a display of its own, then back, and the match goes on
// from where it was each time, tank 1 standing where it had driven to. Included by one test
// program for each build.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/app_state.h"
#include "app/display_mode.h"
#include "platform/d3dx.h"
#include "platform/window_internal.h"
#include "tank/tank.h"
#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

// Tank 1 drives forward, then stands; Alt+Enter twice while it stands.
constexpr int DRIVE = 5, DRIVE_END = 45, TO_OTHER = 60, BACK = 90, END = 110;

struct Moment {
    int present;
    Uint32 windowFlags;
    D3DVECTOR tank1;
    float clock;
};

struct Creation {
    int present;
    DWORD flags;
};

class DisplaySwitch : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        startsFullScreen = fullScreenMode();
        play::Script script;
        script.name = startsFullScreen ? "display_switch" : "display_switch_windowed";
        script.frames = END;
        script.captures = {TO_OTHER - 1, TO_OTHER + 1, BACK - 1, BACK + 1};
        play::hold(script.inputs, SDL_SCANCODE_UP, DRIVE, DRIVE_END);
        for (int frame : {TO_OTHER, BACK}) {
            script.inputs.push_back(play::press(frame, SDL_SCANCODE_LALT));
            script.inputs.push_back(play::press(frame, SDL_SCANCODE_RETURN));
            script.inputs.push_back(play::release(frame + 1, SDL_SCANCODE_RETURN));
            script.inputs.push_back(play::release(frame + 1, SDL_SCANCODE_LALT));
        }
        script.prepare = [] {
            display_testing::failContextCreation([](DWORD flags, DWORD, DWORD) {
                creations.push_back({display_testing::presentCount(), flags});
                return false;
            });
        };
        script.onFrame = [](int present) {
            const D3DMATRIX& world = tank1.world;
            moments.push_back({present,
                               SDL_GetWindowFlags(sdlWindowOf(mainWindow)),
                               {world._41, world._42, world._43},
                               GameClock});
        };
        played = new play::Played(play::play(script));
    }
    static void TearDownTestSuite() { delete played; }

    static const Moment& at(int present) { return moments.at(present - 1); }

    static bool startsFullScreen;
    static play::Played* played;
    static std::vector<Creation> creations;
    static std::vector<Moment> moments;
};
bool DisplaySwitch::startsFullScreen = true;
play::Played* DisplaySwitch::played = nullptr;
std::vector<Creation> DisplaySwitch::creations;
std::vector<Moment> DisplaySwitch::moments;

TEST_F(DisplaySwitch, EachAltEnterMakesTheDisplayAnewInTheOtherMode) {
    EXPECT_EQ(played->exitCode, 0);
    const DWORD start = startsFullScreen ? D3DX_CONTEXT_FULLSCREEN : 0;
    const DWORD other = startsFullScreen ? 0 : D3DX_CONTEXT_FULLSCREEN;
    ASSERT_GE(creations.size(), 3u);
    EXPECT_EQ(creations[0].flags & D3DX_CONTEXT_FULLSCREEN, start);
    // The windowed program makes its display anew whenever the window's size changes too.
    const Creation& switched = creations[creations.size() - 2];
    const Creation& back = creations.back();
    EXPECT_EQ(switched.present, TO_OTHER - 1);
    EXPECT_EQ(switched.flags & D3DX_CONTEXT_FULLSCREEN, other);
    EXPECT_EQ(back.present, BACK - 1);
    EXPECT_EQ(back.flags & D3DX_CONTEXT_FULLSCREEN, start);
}

TEST_F(DisplaySwitch, TheWindowIsBorderlessWhileFullScreenAndAnOrdinaryOneOtherwise) {
    ASSERT_EQ(moments.size(), size_t(END));
    for (int present : {TO_OTHER - 1, TO_OTHER + 1, BACK - 1, BACK + 1}) {
        SCOPED_TRACE(present);
        const bool fullScreen = (present > TO_OTHER && present < BACK) != startsFullScreen;
        EXPECT_EQ(bool(at(present).windowFlags & SDL_WINDOW_BORDERLESS), fullScreen);
        EXPECT_EQ(bool(at(present).windowFlags & SDL_WINDOW_RESIZABLE), !fullScreen);
        // Full screen shows the 800 by 600 picture; the window's follows the window.
        if (fullScreen)
            EXPECT_EQ(played->frame(present).width, 800);
        else
            EXPECT_GT(played->frame(present).width, 0);
    }
}

TEST_F(DisplaySwitch, TheMatchGoesOnWhereItWas) {
    ASSERT_EQ(moments.size(), size_t(END));
    const D3DVECTOR start = at(DRIVE).tank1;
    for (int switched : {TO_OTHER, BACK}) {
        SCOPED_TRACE(switched);
        const Moment& before = at(switched - 1);
        const Moment& after = at(switched + 1);
        // One frame step between them, and the new display's first picture.
        EXPECT_EQ(after.clock - before.clock, 25);
        // Tank 1 still rolls out a little in the one step.
        EXPECT_NEAR(after.tank1.x, before.tank1.x, 0.1);
        EXPECT_NEAR(after.tank1.z, before.tank1.z, 0.1);
        EXPECT_GT(std::abs(after.tank1.x - start.x) + std::abs(after.tank1.z - start.z), 2)
            << "tank 1 is back at its start";
    }
    // Both tanks on the picture after each switch, tank 1 to the right of tank 2.
    for (int present : {TO_OTHER + 1, BACK + 1}) {
        SCOPED_TRACE(present);
        const display_testing::Frame& frame = played->frame(present);
        const Region arena = {0, frame.height * 170 / 600, frame.width, frame.height * 430 / 600};
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(play::centroidOf(frame, arena, tank1Colour, &x1, &y1));
        ASSERT_TRUE(play::densestWindow(frame, arena, 60, 36, tank2Colour, &x2, &y2));
        EXPECT_GT(x1, x2);
    }
}

} // namespace
