// The shell in either window setting: ending, keys, mouse, drag, game clock, frame rate,
// start-up failure and the cursor.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "game/match_scene.h"
#include "platform/window_internal.h"
#include "scene/scene_object.h"
#include "tests/app/shell/shell_fakes.h"
#include "tests/app/shell/shell_run.h"

using namespace testing_win32;

namespace {

// A camera that only records how it is turned.
class RecordingCamera : public SceneObject {
  public:
    // Keeps the angles and turns nothing, so the checks see the exact arguments of each call.
    void rotateLocal(float yaw, float pitch) override { turns.emplace_back(yaw, pitch); }
    // Yaw and pitch in the order of the calls. The size is the number of turns, which shows
    // whether a mouse move caused one at all.
    std::vector<std::pair<float, float>> turns;
};

// The act is a plain function pointer, so a lambda in the table cannot capture anything. The name
// becomes part of the test's name, where GoogleTest takes only letters, digits and underscores.
struct WayToEnd {
    const char* name;
    void (*act)();
};

const WayToEnd WAYS_TO_END[] = {
    {"EscapeReleased", [] { releaseKey(SDL_SCANCODE_ESCAPE); }},
    {"WindowClosed", [] { changeWindow(mainWindow, WindowChange::Close); }},
    {"WindowDestroyed", [] { DestroyWindow(mainWindow); }},
    {"QuitRequested", [] { requestQuit(); }},
};

// GoogleTest finds this through the namespace of the type, so it must stay beside WayToEnd;
// otherwise a failure would print the raw bytes of the parameter.
void PrintTo(const WayToEnd& way, std::ostream* out) {
    *out << way.name;
}

class ShellEnd : public ShellRun, public ::testing::WithParamInterface<WayToEnd> {};

} // namespace

TEST_P(ShellEnd, EndsTheLoopWithExitCodeZeroAndStopsTheDevice) {
    int exitCode = runIdle([](unsigned idle) {
        // Polls count from 0, so this is the fourth; if the loop asks for no more, idlePolls ends
        // at 4.
        if (idle == 3)
            GetParam().act();
    });
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(idlePolls, 4u) << "the loop ends at the next poll";
    EXPECT_EQ(fakeGame.deviceStops, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, ShellEnd, ::testing::ValuesIn(WAYS_TO_END),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellRun, PressingEscapeDoesNothingAndTheQuitCodeIsTheExitCode) {
    std::vector<int> escapeState;
    int exitCode = runIdle([&](unsigned idle) {
        if (idle == 1)
            pressKey(SDL_SCANCODE_ESCAPE);
        // The key goes down in poll 1, so its effect could first be seen in poll 2.
        if (idle >= 2)
            escapeState.push_back(KeyTable[VK_ESCAPE]);
        if (idle == 5)
            PostQuitMessage(7);
    });
    EXPECT_EQ(exitCode, 7);
    EXPECT_EQ(idlePolls, 6u);
    // Each also holds for an empty list. The six polls checked above make sure that there are
    // readings, from polls 2 to 5.
    EXPECT_THAT(escapeState, ::testing::Each(0));
}

TEST_F(ShellRun, AutoRepeatKeepsTheKeyDownUntilItsRelease) {
    std::vector<int> state;
    runIdle([&](unsigned idle) {
        // Read before the switch acts, so each reading shows the effect of the poll before. Polls
        // 2, 3 and 4 see the press and its repeats; the release in poll 4 is first seen in poll 5,
        // which gives 1, 1, 1, 0.
        if (idle >= 2)
            state.push_back(KeyTable['A']);
        switch (idle) {
        case 1:
            pressKey(SDL_SCANCODE_A);
            break;
        case 2:
        case 3:
            repeatKey(SDL_SCANCODE_A);
            break;
        case 4:
            releaseKey(SDL_SCANCODE_A);
            break;
        case 5:
            PostQuitMessage(0);
            break;
        }
    });
    EXPECT_EQ(state, (std::vector<int>{1, 1, 1, 0}));
}

// What is held down while the left button is let go. Each row needs two keys with entries of their
// own in the key table, as the test counts two.
struct HeldInput {
    const char* name;
    std::vector<SDL_Scancode> keys;
    bool rightButton;
};

// The release's wParam holds MK_ flags: with Ctrl alone it equals VK_BACK, so a release taken
// for a key-up would clear Backspace.
const HeldInput HELD_INPUTS[] = {
    {"CtrlAndBackspace", {SDL_SCANCODE_RCTRL, SDL_SCANCODE_BACKSPACE}, false},
    {"ShiftCtrlAndRightButton", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL}, true},
};

void PrintTo(const HeldInput& held, std::ostream* out) {
    *out << held.name;
}

class LeftButtonRelease : public ShellRun, public ::testing::WithParamInterface<HeldInput> {};

TEST_P(LeftButtonRelease, LeavesTheKeyTableAlone) {
    const HeldInput& held = GetParam();
    std::array<BYTE, 256> beforeRelease = {};
    std::array<BYTE, 256> afterRelease = {};
    runIdle([&](unsigned idle) {
        switch (idle) {
        case 1:
            for (SDL_Scancode key : held.keys)
                pressKey(key);
            if (held.rightButton)
                pressButton(mainWindow, SDL_BUTTON_RIGHT, 40, 40);
            pressButton(mainWindow, SDL_BUTTON_LEFT, 50, 50);
            break;
        case 2:
            // Copied before the release is sent, and again one poll later when the shell has
            // handled it, so that the release is all that lies between the two copies.
            std::copy(std::begin(KeyTable), std::end(KeyTable), beforeRelease.begin());
            releaseButton(mainWindow, SDL_BUTTON_LEFT, 50, 50);
            break;
        case 3:
            std::copy(std::begin(KeyTable), std::end(KeyTable), afterRelease.begin());
            PostQuitMessage(0);
            break;
        }
    });
    // Shows that the keys really were down, as two empty tables would be equal as well. The right
    // button has no entry in the table and is seen in rightButtonDown.
    EXPECT_EQ(std::count(beforeRelease.begin(), beforeRelease.end(), 1), 2);
    EXPECT_EQ(afterRelease, beforeRelease);
    EXPECT_EQ(rightButtonDown, held.rightButton ? 1 : 0);
    EXPECT_EQ(dragging, 0);
}

INSTANTIATE_TEST_SUITE_P(Held, LeftButtonRelease, ::testing::ValuesIn(HELD_INPUTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellRun, ALeftButtonDragTurnsTheCameraByAThirdOf0004PerPixel) {
    RecordingCamera camera;
    runIdle([&](unsigned idle) {
        switch (idle) {
        case 0:
            dragCamera = &camera;
            // Puts the pointer where the button will go down, so that the first turn is measured
            // from 100, 100.
            moveMouse(mainWindow, 100, 100);
            break;
        case 1:
            pressButton(mainWindow, SDL_BUTTON_LEFT, 100, 100);
            break;
        case 2:
            // 6 to the right and 3 up. Each turn goes against the movement: yaw -6 * 0.004 / 3 =
            // -0.008 and pitch 0.004.
            moveMouse(mainWindow, 106, 97);
            break;
        case 3:
            // The same place again must not add a turn, not even one of zero, or there would be
            // three.
            moveMouse(mainWindow, 106, 97);
            break;
        case 4:
            // The move comes before the release in the same poll and still counts: from 106, 97 to
            // 100, 103 is -6 and 6, so the turn is 6 and -6 pixels' worth.
            moveMouse(mainWindow, 100, 103);
            releaseButton(mainWindow, SDL_BUTTON_LEFT, 100, 103);
            break;
        case 5:
            // The button is up by now, so this long move must turn nothing.
            moveMouse(mainWindow, 130, 130);
            break;
        case 6:
            PostQuitMessage(0);
            break;
        }
    });
    constexpr float PER_PIXEL = 0.004f / 3;
    ASSERT_EQ(camera.turns.size(), 2u);
    EXPECT_NEAR(camera.turns[0].first, -6 * PER_PIXEL, 1e-7);
    EXPECT_NEAR(camera.turns[0].second, 3 * PER_PIXEL, 1e-7);
    EXPECT_NEAR(camera.turns[1].first, 6 * PER_PIXEL, 1e-7);
    EXPECT_NEAR(camera.turns[1].second, -6 * PER_PIXEL, 1e-7);
}

TEST_F(ShellRun, EachFrameStepAdvancesTheGameClockBy25AndUpdatesWithIt) {
    std::vector<float> clockAtIdle;
    runIdle([&](unsigned idle) {
        // Read in the poll, before the step that follows it: the first reading is 0 and the ninth
        // 200. Such multiples of 25 are exact in a float, so they can be compared for equality.
        clockAtIdle.push_back(GameClock);
        if (idle == 8)
            PostQuitMessage(0);
    });
    ASSERT_EQ(clockAtIdle.size(), 9u);
    for (size_t step = 0; step < clockAtIdle.size(); ++step)
        EXPECT_EQ(clockAtIdle[step], 25.0f * step);
    // The step after the last idle poll still runs.
    ASSERT_EQ(fakeGame.updateTimes.size(), 9u);
    // The clock moves on before the update, so the first update already gets 0.025, which is 25
    // thousandths, and the ninth 0.225.
    for (size_t step = 0; step < fakeGame.updateTimes.size(); ++step)
        EXPECT_FLOAT_EQ(fakeGame.updateTimes[step], 0.025f * (step + 1));
    EXPECT_EQ(fakeGame.scenesDrawn, 9);
}

TEST_F(ShellRun, FramesPerSecondIs60UntilTheFirstWholeSecondThenCountsFrameSteps) {
    std::vector<int> shown;
    runIdle([&](unsigned idle) {
        shown.push_back(FramesPerSecond);
        // The step after this poll is the first to see the new time, so the new count appears in
        // poll 11. The second change in poll 14 is seen in poll 15 in the same way.
        if (idle == 10)
            setClock(6000);
        if (idle == 14)
            setClock(7000);
        if (idle == 16)
            PostQuitMessage(0);
    });
    ASSERT_EQ(shown.size(), 17u);
    EXPECT_EQ(shown[10], 60);
    EXPECT_EQ(shown[11], 11) << "steps 0 to 10 fall in the first second";
    EXPECT_EQ(shown[14], 11);
    EXPECT_EQ(shown[15], 4) << "steps 11 to 14";
}

TEST_F(ShellRun, ASurfaceLostByTheOverlayIsRestored) {
    // Every drawing of the overlay now reports the loss. Polls 0 to 4 are each followed by a step,
    // which makes five restores, one for each step.
    fakeGame.statisticsResult = DDERR_SURFACELOST;
    runIdle([](unsigned idle) {
        if (idle == 4)
            PostQuitMessage(0);
    });
    EXPECT_EQ(fakeGame.surfaceRestores, 5);
}

// A start-up that cannot start the display device (a screen without the colours, memory too
// short for the renderer) says so in an error box and ends with 1, not as if all went well.
TEST_F(ShellRun, AFailedDeviceStartIsReportedAndEndsStartUpWithOne) {
    fakeGame.deviceStartResult = E_FAIL;
    // Should the loop run after all, this would end it with 5, which cannot be mistaken for the
    // expected 1.
    int exitCode = runIdle([](unsigned) { PostQuitMessage(5); });
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(idlePolls, 0u);
    EXPECT_EQ(blockingPolls, 0u);
    EXPECT_TRUE(fakeGame.updateTimes.empty());
    EXPECT_EQ(fakeGame.deviceStops, 0) << "nothing is released";
    const auto& boxes = testing_win32::recordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box texts are compared in a single-byte encoding, one byte for each accented letter,
    // while the window title below comes back from SDL as UTF-8.
    EXPECT_EQ(boxes[0].caption, "Korf\xedk");
    EXPECT_EQ(boxes[0].text, "Zobrazovac\xed za\xf8\xedzen\xed nelze spustit.");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
}

TEST_F(ShellRun, TheWindowHasItsTitleIconAndNotificationTip) {
    std::string title;
    int minWidth = 0, minHeight = 0;
    runIdle([&](unsigned) {
        SDL_Window* sdl = sdlWindowOf(mainWindow);
        title = SDL_GetWindowTitle(sdl);
        SDL_GetWindowMinimumSize(sdl, &minWidth, &minHeight);
        PostQuitMessage(0);
    });
    EXPECT_EQ(title, "Zorbin\u016fv D3D projekt");
    EXPECT_EQ(minWidth, 100);
    EXPECT_EQ(minHeight, 100);
    const auto& icons = notificationIcons();
    // Ends the test if there is no icon, before the lines below look at the first one.
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_STREQ(icons[0].szTip, "Zorb\xedn\xf9v Korf\xedk");
    EXPECT_EQ(icons[0].uID, 10u);
    EXPECT_EQ(icons[0].uCallbackMessage, 1111u);
    EXPECT_EQ(icons[0].uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    EXPECT_NE(icons[0].hIcon, nullptr);
    EXPECT_TRUE(recordedMessageBoxes().empty());
}

TEST_F(ShellRun, TheCursorOverTheRunningGameFollowsTheBuildSetting) {
    // Neither SDL_DISABLE, which is 0, nor SDL_ENABLE, which is 1, so the test also fails if the
    // cursor is never asked about.
    int shown = -1;
    runIdle([&](unsigned idle) {
        // The pointer has to be over the window first, and a poll passes for the shell to deal
        // with the move before the cursor is looked at.
        if (idle == 1)
            moveMouse(mainWindow, 20, 20);
        if (idle == 2) {
            // SDL_QUERY returns the present state and does not change it.
            shown = SDL_ShowCursor(SDL_QUERY);
            PostQuitMessage(0);
        }
    });
    EXPECT_EQ(shown, SHOW_CURSOR ? SDL_ENABLE : SDL_DISABLE);
}
