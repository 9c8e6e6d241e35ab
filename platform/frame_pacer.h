// Inside the layer: holds presents to a refresh rate, on the system's clock or, while a test
// sets one, on the test clock (a wait then moves it on instead of sleeping).
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

class FramePacer {
  public:
    // The rate for a requested refresh rate: D3DX_DEFAULT or 0 means the display's default
    // rate, and the environment variable DUEL_REFRESH_HZ overrides either (0: unpaced).
    static unsigned rateFor(DWORD requested, unsigned defaultRate = DEFAULT_RATE);
    static constexpr unsigned DEFAULT_RATE = 40;

    // swapWaits: the buffer swap itself waits for the screen's refresh at this rate, so the
    // pacer need not.
    void setRate(unsigned hertz, bool swapWaits = false);
    unsigned rate() const { return rate_; }
    bool swapWaits() const { return swapWaits_; }
    // Waits until one period has passed since the previous present.
    void waitForNextPresent();
    // Waits one period.
    void waitOnePeriod() const;

  private:
    unsigned rate_ = 0;
    bool swapWaits_ = false;
    uint64_t next_ = 0; // microseconds; 0 before the first present
};
