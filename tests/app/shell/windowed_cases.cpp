// The windowed build: it waits while minimised and re-creates its display on every restore
// or resize.
#include <gmock/gmock.h>

#include "app/app_state.h"
#include "platform/window_internal.h"
#include "tests/app/shell/shell_fakes.h"
#include "tests/app/shell/shell_run.h"

using namespace testing_win32;

TEST_F(ShellRun, TheWindowedWindowHasAFrameAndCanBeResized) {
    Uint32 flags = 0;
    // Each idle poll overwrites flags and asks to quit, so the window is read while the loop still
    // owns it.
    runIdle([&](unsigned) {
        flags = SDL_GetWindowFlags(sdlWindowOf(mainWindow));
        PostQuitMessage(0);
    });
    EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
}

TEST_F(ShellRun, AMinimisedWindowWaitsWithTheClockStillAndARestoreStartsTheDeviceAgain) {
    int startsBeforeMinimise = 0;
    std::vector<float> clockWhileWaiting;
    std::vector<int> activeWhileWaiting;
    float clockAfterRestore = 0;
    run([&](PollKind kind, unsigned count) {
        // Idle and blocking polls are counted separately: the first wait is count 0 although idle
        // polls came before it.
        if (kind == PollKind::Blocking) {
            clockWhileWaiting.push_back(GameClock);
            activeWhileWaiting.push_back(appActive);
            // A message wakes the loop, which goes back to waiting; then the restore.
            if (count == 0)
                moveMouse(mainWindow, 10, 10);
            if (count == 1)
                changeWindow(mainWindow, WindowChange::Restore);
            return;
        }
        // The step of poll 2 still runs after the minimise, so polls 0, 1 and 2 bring the clock to
        // 3 * 25 = 75 before the first wait.
        if (count == 2) {
            startsBeforeMinimise = fakeGame.deviceStarts;
            changeWindow(mainWindow, WindowChange::Minimize);
        }
        if (count == 5) {
            clockAfterRestore = GameClock;
            PostQuitMessage(0);
        }
    });
    EXPECT_EQ(clockWhileWaiting, (std::vector<float>{75, 75}));
    // Both waits must see the window inactive: the mouse message between them wakes the loop
    // without activating it.
    EXPECT_EQ(activeWhileWaiting, (std::vector<int>{0, 0}));
    EXPECT_EQ(fakeGame.deviceStarts, startsBeforeMinimise + 1);
    EXPECT_EQ(clockAfterRestore, 100.0f) << "one step since the restore";
}

TEST_F(ShellRun, EveryResizeStartsTheDeviceAgain) {
    int startsBefore = 0;
    runIdle([&](unsigned idle) {
        if (idle == 1) {
            // Taken before the resize, so that starts made while the window opened do not count.
            startsBefore = fakeGame.deviceStarts;
            resizeWindow(mainWindow, 500, 400);
        }
        if (idle == 2)
            resizeWindow(mainWindow, 640, 480);
        // Quitting one poll after the second resize gives the loop time to handle it.
        if (idle == 3)
            PostQuitMessage(0);
    });
    EXPECT_EQ(fakeGame.deviceStarts, startsBefore + 2);
    EXPECT_EQ(deviceReady, 1);
}

TEST_F(ShellRun, AFailedRestartDestroysTheWindowAndEndsWithZero) {
    HWND window = nullptr;
    // The script never posts a quit. Exit code 0 instead of the runaway 99 therefore shows that
    // the program ended by itself.
    int exitCode = runIdle([&](unsigned idle) {
        if (idle == 1) {
            // Kept because the check after the run needs the handle that the window had while it
            // lived.
            window = mainWindow;
            fakeGame.deviceStartResult = E_FAIL;
            resizeWindow(mainWindow, 500, 400);
        }
    });
    EXPECT_EQ(exitCode, 0);
    // The resize is made at idle poll 1, the second one, and no further idle poll may follow the
    // failed restart.
    EXPECT_EQ(idlePolls, 2u);
    EXPECT_EQ(sdlWindowOf(window), nullptr);
    EXPECT_EQ(deviceReady, 0);
}
