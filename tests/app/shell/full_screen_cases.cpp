// The full-screen build: its window, and frame steps that go on whatever happens to it.
#include <gmock/gmock.h>

#include "app/app_state.h"
#include "platform/window_internal.h"
#include "tests/app/shell/shell_fakes.h"
#include "tests/app/shell/shell_run.h"

using namespace testing_win32;

TEST_F(ShellRun, TheFullScreenWindowIsABorderlessPopupOf800By600AtTheOrigin) {
    Uint32 flags = 0;
    SDL_Rect placement = {};
    // The window is examined from inside the loop, because runIdle returns only after WinMain has;
    // the locals carry the values out to the checks.
    runIdle([&](unsigned) {
        SDL_Window* sdl = sdlWindowOf(mainWindow);
        flags = SDL_GetWindowFlags(sdl);
        SDL_GetWindowPosition(sdl, &placement.x, &placement.y);
        SDL_GetWindowSize(sdl, &placement.w, &placement.h);
        PostQuitMessage(0);
    });
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
    EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_EQ(placement.x, 0);
    EXPECT_EQ(placement.y, 0);
    EXPECT_EQ(placement.w, 800);
    EXPECT_EQ(placement.h, 600);
}

TEST_F(ShellRun, MinimisingTheFullScreenWindowKeepsTheFrameStepsGoing) {
    float clockAtEnd = 0;
    runIdle([&](unsigned idle) {
        if (idle == 2)
            changeWindow(mainWindow, WindowChange::Minimize);
        if (idle == 4)
            changeWindow(mainWindow, WindowChange::Restore);
        if (idle == 6) {
            // Read before the step that follows this poll, so polls 0 to 5 have made six steps of
            // 25 ms: 150.
            clockAtEnd = GameClock;
            PostQuitMessage(0);
        }
    });
    // Zero means the loop never fell back to waiting in GetMessageA while minimised.
    EXPECT_EQ(blockingPolls, 0u);
    EXPECT_EQ(clockAtEnd, 150.0f);
    // Only the start-up counts: neither the minimise nor the restore may start the device again.
    EXPECT_EQ(fakeGame.deviceStarts, 1);
}

TEST_F(ShellRun, StepsWhileTheDisplayIsLostAdvanceTheClockButUpdateAndDrawNothing) {
    runIdle([](unsigned idle) {
        if (idle == 3)
            fakeGame.cooperativeLevel = DDERR_NOEXCLUSIVEMODE;
        if (idle == 6)
            fakeGame.cooperativeLevel = DD_OK;
        // The step of the poll that posts the quit still runs. Polls 0 to 8 give nine steps, 9 *
        // 25 = 225 ms, and three of them draw nothing, which leaves six scenes.
        if (idle == 8)
            PostQuitMessage(0);
    });
    // Steps 3, 4 and 5 are skipped; the first update after them sees their time too.
    EXPECT_THAT(
        fakeGame.updateTimes,
        ::testing::Pointwise(::testing::FloatEq(),
                             std::vector<float>{0.025f, 0.05f, 0.075f, 0.175f, 0.2f, 0.225f}));
    EXPECT_EQ(fakeGame.scenesDrawn, 6);
    EXPECT_EQ(GameClock, 225.0f);
}
