#include "platform/frame_pacer.h"

#include <cstdlib>
#include <thread>

namespace {

constexpr unsigned DEFAULT_RATE = 40;

std::chrono::steady_clock::duration periodOf(unsigned hertz) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / hertz));
}

} // namespace

unsigned FramePacer::rateFor(DWORD requested) {
    if (const char* chosen = std::getenv("DUEL_REFRESH_HZ")) {
        char* end = nullptr;
        long hertz = std::strtol(chosen, &end, 10);
        if (end != chosen && *end == '\0' && hertz >= 0 && hertz <= 1000)
            return unsigned(hertz);
    }
    if (requested == 0xFFFFFFFFu || requested == 0 || requested > 1000)
        return DEFAULT_RATE;
    return requested;
}

void FramePacer::setRate(unsigned hertz) {
    rate_ = hertz;
    next_ = {};
}

void FramePacer::waitForNextPresent() {
    if (rate_ == 0)
        return;
    auto period = periodOf(rate_);
    auto now = std::chrono::steady_clock::now();
    // After a stall, start counting again rather than rushing to catch up.
    if (next_ < now - period)
        next_ = now;
    else
        std::this_thread::sleep_until(next_);
    next_ += period;
}

void FramePacer::waitOnePeriod() const {
    if (rate_ != 0)
        std::this_thread::sleep_for(periodOf(rate_));
}
