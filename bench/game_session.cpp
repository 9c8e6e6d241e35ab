/*
 * Runs the program's own WinMain under a test clock and slips the given work into its message
 * loop. The poll hook drives time: each idle poll moves the clock on one step.
 */
#include "bench/game_session.h"

#include <unistd.h>

#include "app/shell.h"
#include "platform/testing.h"
#include "resources/program_resources.h"

namespace {

constexpr DWORD STEP_MILLISECONDS = 25;
// Any fixed start: the match seeds its random numbers from the tick count.
constexpr DWORD START_CLOCK = 1000000;

} // namespace

void stepFrame() {
    testing_win32::advanceClock(STEP_MILLISECONDS);
    frameStep();
}

int runGame(const SessionOptions& options, const std::function<void()>& work) {
    if (chdir(DUEL_RUN_DIR) != 0)
        return 1;
    setModuleResources(&programResources);
    testing_win32::recordMessageBoxes(true);
    testing_win32::setClock(START_CLOCK);
    display_testing::onPresent(options.onPresent);
    testing_win32::setPollHook([&](testing_win32::PollKind kind, unsigned count) {
        if (kind != testing_win32::PollKind::Idle)
            return;
        testing_win32::advanceClock(STEP_MILLISECONDS);
        // Equality makes the work run at one count only, after which the program is asked to quit.
        if (count == unsigned(options.warmupFrames)) {
            work();
            testing_win32::requestQuit();
        }
    });
    char commandLine[] = "";
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    // The hook refers to this call's arguments, so it is removed before they go away.
    testing_win32::setPollHook(nullptr);
    display_testing::onPresent(nullptr);
    return code;
}
