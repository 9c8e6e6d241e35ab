// The refresh rate presents are held to.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/d3dx.h"
#include "platform/frame_pacer.h"
#include "platform/testing_win32.h"
#include "platform/win32.h"

namespace {

struct RateCase {
    const char* environment; // null: unset
    DWORD requested;
    unsigned rate;
};

TEST(FramePacer, RateComesFromTheRequestOrTheEnvironment) {
    const RateCase cases[] = {
        {nullptr, D3DX_DEFAULT, 40},
        {nullptr, 0, 40},
        {nullptr, 60, 60},
        {"0", D3DX_DEFAULT, 0},
        {"0", 60, 0},
        {"75", D3DX_DEFAULT, 75},
        {"fast", 60, 60},
        {"-5", D3DX_DEFAULT, 40},
    };
    for (const RateCase& c : cases) {
        if (c.environment)
            setenv("DUEL_REFRESH_HZ", c.environment, 1);
        else
            unsetenv("DUEL_REFRESH_HZ");
        EXPECT_EQ(FramePacer::rateFor(c.requested), c.rate)
            << (c.environment ? c.environment : "unset") << " " << c.requested;
    }
    unsetenv("DUEL_REFRESH_HZ");
}

// Without a rate asked for, the display's default: its screen's rate on graphics hardware.
TEST(FramePacer, NoRateAskedForIsTheDisplaysDefault) {
    unsetenv("DUEL_REFRESH_HZ");
    EXPECT_EQ(FramePacer::rateFor(D3DX_DEFAULT, 144), 144u);
    EXPECT_EQ(FramePacer::rateFor(0, 60), 60u);
    EXPECT_EQ(FramePacer::rateFor(75, 60), 75u);
    setenv("DUEL_REFRESH_HZ", "0", 1);
    EXPECT_EQ(FramePacer::rateFor(D3DX_DEFAULT, 144), 0u);
    unsetenv("DUEL_REFRESH_HZ");
}

// On the test clock a wait moves the clock on to the next present's time instead of sleeping:
// 60 presents take a second of it; where the swap waits for the screen, the pacer does not.
TEST(FramePacer, OnTheTestClockPresentsMoveTheClockOn) {
    testing_win32::setClock(1000);
    FramePacer pacer;
    pacer.setRate(60);
    for (int present = 0; present <= 60; ++present)
        pacer.waitForNextPresent();
    EXPECT_EQ(timeGetTime(), 2000u);
    pacer.setRate(60, true);
    for (int present = 0; present <= 60; ++present)
        pacer.waitForNextPresent();
    EXPECT_EQ(timeGetTime(), 2000u);
    EXPECT_TRUE(pacer.swapWaits());
    testing_win32::useSystemClock();
}

} // namespace
