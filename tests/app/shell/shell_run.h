// Runs the real entry and message loop with a script acting from the poll hook.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/testing_win32.h"

using testing_win32::PollKind;

// Every test starts the program afresh: shell state, fakes, platform layer, a test clock at
// 5 seconds, message boxes recorded.
class ShellRun : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // script sees each idle poll (a frame step follows) and each wait in GetMessageA; a run
    // that does not end by itself is ended with exit code 99.
    int run(std::function<void(PollKind kind, unsigned count)> script);
    // The same with a script for idle polls only.
    int runIdle(std::function<void(unsigned idle)> script);

    unsigned idlePolls = 0;
    unsigned blockingPolls = 0;
};
