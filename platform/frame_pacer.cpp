/*
 * Spaces presents evenly by remembering when the next one is due. rateFor picks a rate, setRate
 * stores it and clears the schedule, and waitForNextPresent then waits for the due time and moves
 * it on by one period. waitOnePeriod leaves the schedule untouched. Both waits go through
 * waitUntil, which moves the test clock on when one is set.
 */
#include "platform/frame_pacer.h"

#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/test_clock.h"

namespace {

uint64_t periodOf(unsigned hertz) {
    // Rounded to the nearest microsecond: 60 Hz gives 1000030 / 60 = 16667. The rate must not be
    // 0, so callers test it first.
    return (1000000u + hertz / 2) / hertz;
}

uint64_t nowMicroseconds() {
    if (testClockSet())
        return testClockMicroseconds();
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
}

void waitUntil(uint64_t microseconds) {
    if (testClockSet()) {
        advanceTestClockTo(microseconds);
        return;
    }
    uint64_t now = nowMicroseconds();
    if (microseconds > now)
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds - now));
}

} // namespace

unsigned FramePacer::rateFor(DWORD requested, unsigned defaultRate) {
    if (const char* chosen = std::getenv("DUEL_REFRESH_HZ")) {
        char* end = nullptr;
        long hertz = std::strtol(chosen, &end, 10);
        if (end != chosen && *end == '\0' && hertz >= 0 && hertz <= 1000)
            return unsigned(hertz);
    }
    if (requested == 0xFFFFFFFFu || requested == 0 || requested > 1000)
        return defaultRate;
    return requested;
}

void FramePacer::setRate(unsigned hertz, bool swapWaits) {
    rate_ = hertz;
    swapWaits_ = swapWaits && hertz != 0;
    next_ = 0;
}

void FramePacer::waitForNextPresent() {
    if (rate_ == 0 || swapWaits_)
        return;
    uint64_t period = periodOf(rate_);
    uint64_t now = nowMicroseconds();
    // After a stall, start counting again rather than rushing to catch up.
    if (next_ == 0 || next_ + period < now)
        next_ = now;
    else
        waitUntil(next_);
    // Counted from the due time, not from the time of waking, so late wake-ups do not add up.
    next_ += period;
}

void FramePacer::waitOnePeriod() const {
    if (rate_ != 0)
        waitUntil(nowMicroseconds() + periodOf(rate_));
}
