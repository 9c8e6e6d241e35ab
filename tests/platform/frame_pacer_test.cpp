// The refresh rate presents are held to.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/d3dx.h"
#include "platform/frame_pacer.h"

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

} // namespace
