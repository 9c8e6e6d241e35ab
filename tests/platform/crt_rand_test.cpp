/*
 * Checks a pseudo-random generator whose state carries over from call to call, so seeded tests
 * call crt::srand first and the test of the starting state makes its calls in a process of its
 * own.
 */
#include "platform/crt_rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

struct SeedCase {
    unsigned int seed;
    std::vector<int> first;
};

class CrtRandSeed : public testing::TestWithParam<SeedCase> {};

TEST_P(CrtRandSeed, FirstResultsFollowTheLinearCongruence) {
    // Seed 1 gives the state 1 * 214013 + 2531011 = 2745024 on the first call, and 2745024 / 65536
    // rounds down to 41, the first value listed for it.
    crt::srand(GetParam().seed);
    for (int expected : GetParam().first)
        EXPECT_EQ(crt::rand(), expected);
}

// Worked out from state = state * 214013 + 2531011 (mod 2^32), result = bits 16 to 30.
INSTANTIATE_TEST_SUITE_P(Seeds, CrtRandSeed,
                         testing::Values(SeedCase{1, {41, 18467, 6334, 26500}},
                                         SeedCase{0, {38, 7719, 21238, 2437}},
                                         SeedCase{12345, {7584, 19164, 25795, 22125}},
                                         SeedCase{0xFFFFFFFFu, {35, 29739, 3374, 11141}}));

// The child process re-runs the program, so it sees the generator as the program starts.
TEST(CrtRand, UnseededGeneratorStartsFromStateOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The && runs the two calls in order and skips the second if the first result differs.
    EXPECT_EXIT(std::exit(crt::rand() == 41 && crt::rand() == 18467 ? 0 : 1),
                testing::ExitedWithCode(0), "");
}

TEST(CrtRand, ResultsStayWithinFifteenBits) {
    crt::srand(7);
    for (int i = 0; i < 100000; ++i) {
        int r = crt::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

} // namespace
