// The millisecond clocks and Sleep; a test clock stands in for the system's while set.
#include <ctime>
#include <thread>

#include "platform/testing_win32.h"
#include "platform/win32.h"

namespace {

struct TestClock {
    bool set = false;
    DWORD now = 0;
};

TestClock testClock;

// Milliseconds since the system started, wrapping like the Windows tick count.
DWORD systemMilliseconds() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                              static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

} // namespace

DWORD WINAPI timeGetTime() {
    return testClock.set ? testClock.now : systemMilliseconds();
}

DWORD WINAPI GetTickCount() {
    return timeGetTime();
}

void WINAPI Sleep(DWORD milliseconds) {
    if (testClock.set) {
        testClock.now += milliseconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace testing_win32 {

void setClock(DWORD milliseconds) {
    testClock = {true, milliseconds};
}

void advanceClock(DWORD milliseconds) {
    testClock.now += milliseconds;
}

void useSystemClock() {
    testClock = {};
}

} // namespace testing_win32
