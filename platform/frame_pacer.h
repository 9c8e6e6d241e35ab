// Inside the layer: holds presents to a refresh rate.
#pragma once

#include <chrono>

#include "platform/win32_types.h"

class FramePacer {
  public:
    // The rate for a requested refresh rate: D3DX_DEFAULT or 0 means 40 Hz, and the
    // environment variable DUEL_REFRESH_HZ overrides either (0: unpaced).
    static unsigned rateFor(DWORD requested);

    void setRate(unsigned hertz);
    unsigned rate() const { return rate_; }
    // Waits until one period has passed since the previous present.
    void waitForNextPresent();
    // Waits one period.
    void waitOnePeriod() const;

  private:
    unsigned rate_ = 0;
    std::chrono::steady_clock::time_point next_{};
};
