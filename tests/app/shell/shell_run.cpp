/*
 * Runs WinMain in the test's own process and hands control to a script at each poll of the message
 * loop. SetUp resets the shell state, the fakes and the platform layer first, then makes its
 * settings on them.
 */
#include "tests/app/shell/shell_run.h"

#include "app/shell.h"
#include "resources/program_resources.h"
#include "tests/app/shell/shell_fakes.h"

namespace {

constexpr unsigned RUNAWAY_POLLS = 5000;
constexpr int RUNAWAY_EXIT = 99;

} // namespace

void ShellRun::SetUp() {
    resetAppState();
    fakeGame = {};
    testing_win32::reset();
    testing_win32::recordMessageBoxes(true);
    testing_win32::setClock(5000);
    setModuleResources(&programResources);
}

void ShellRun::TearDown() {
    testing_win32::reset();
    setModuleResources(nullptr);
}

int ShellRun::run(std::function<void(PollKind kind, unsigned count)> script) {
    // count starts at 0 for each kind, so count + 1 is the number of polls so far.
    testing_win32::setPollHook([this, script](PollKind kind, unsigned count) {
        (kind == PollKind::Idle ? idlePolls : blockingPolls) = count + 1;
        if (count >= RUNAWAY_POLLS)
            PostQuitMessage(RUNAWAY_EXIT);
        else
            script(kind, count);
    });
    // WinMain takes a writable char*, so a string literal will not do.
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
}

int ShellRun::runIdle(std::function<void(unsigned idle)> script) {
    return run([script](PollKind kind, unsigned count) {
        if (kind == PollKind::Idle)
            script(count);
    });
}
