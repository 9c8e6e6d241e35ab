// The millisecond clocks, the performance counter and Sleep; a test clock stands in for the
// system's while set.
#include <ctime>
#include <thread>

#include "platform/test_clock.h"
#include "platform/testing_win32.h"
#include "platform/win32.h"

namespace {

// Gives all the clocks one source, counted in microseconds: the system's monotonic clock, or a
// test clock while that is set. The millisecond and performance counters both read it, so they
// agree with each other. Under the test clock time stands still until a test or Sleep moves it on.
constexpr uint64_t MICROSECONDS_A_SECOND = 1000000;

struct TestClock {
    bool set = false;
    uint64_t microseconds = 0;
};

TestClock testClock;

uint64_t systemMicroseconds() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2345678; the rest below a microsecond is dropped.
    return static_cast<uint64_t>(now.tv_sec) * MICROSECONDS_A_SECOND +
           static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

uint64_t nowMicroseconds() {
    return testClock.set ? testClock.microseconds : systemMicroseconds();
}

} // namespace

bool testClockSet() {
    return testClock.set;
}

uint64_t testClockMicroseconds() {
    return testClock.microseconds;
}

// Moves forwards only; an earlier time is ignored, so the clock never runs backwards here.
void advanceTestClockTo(uint64_t microseconds) {
    if (microseconds > testClock.microseconds)
        testClock.microseconds = microseconds;
}

// Milliseconds since the system started, wrapping like the Windows tick count.
DWORD WINAPI timeGetTime() {
    // The cast keeps the low 32 bits, so the count starts again from 0 after about 49.7 days.
    // Unsigned subtraction of two readings still gives the right interval across one wrap.
    return static_cast<DWORD>(nowMicroseconds() / 1000u);
}

DWORD WINAPI GetTickCount() {
    return timeGetTime();
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(nowMicroseconds());
    return TRUE;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency)
        return FALSE;
    // Must match the unit of QueryPerformanceCounter: a difference of 1500000 counts is 1.5
    // seconds.
    frequency->QuadPart = static_cast<LONGLONG>(MICROSECONDS_A_SECOND);
    return TRUE;
}

void WINAPI Sleep(DWORD milliseconds) {
    if (testClock.set) {
        // Waiting costs a test no real time; the clock jumps by the whole wait. Widening first
        // keeps the product from overflowing 32 bits.
        testClock.microseconds += uint64_t(milliseconds) * 1000u;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace testing_win32 {

void setClock(DWORD milliseconds) {
    testClock = {true, uint64_t(milliseconds) * 1000u};
}

void advanceClock(DWORD milliseconds) {
    testClock.microseconds += uint64_t(milliseconds) * 1000u;
}

void useSystemClock() {
    testClock = {};
}

} // namespace testing_win32
