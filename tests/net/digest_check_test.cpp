// The digest check compares every confirmed step, however late the other side's digests come,
// and counts only the steps it compared.
#include <gtest/gtest.h>

#include "net/digest_check.h"
#include "tests/support/toy_match.h"

namespace {

constexpr uint32_t STEPS = 1000;

class LateDigests : public testing::Test {
  protected:
    // Plays STEPS confirmed steps, the check looking at the session after every one.
    void SetUp() override {
        for (uint32_t step = 0; step < STEPS; ++step) {
            PlayerInput remote = toy::scriptedInput(1, step);
            session.addRemoteInputs(step, &remote, 1);
            ASSERT_TRUE(session.advance(toy::scriptedInput(0, step)));
            EXPECT_FALSE(check.compare(session));
        }
        ASSERT_EQ(session.confirmedSteps(), STEPS);
    }

    // The other side's digests of every step, in runs, all of them arriving only now.
    std::optional<Divergence> arrive(uint32_t wrongStep) {
        std::vector<uint64_t> straight = toy::straightDigests(STEPS);
        for (uint32_t first = 0; first < STEPS; first += MAX_DIGEST_RUN) {
            DigestsMessage run{first, {}};
            for (uint32_t step = first; step < first + MAX_DIGEST_RUN && step < STEPS; ++step)
                run.digests.push_back(straight[step] ^ (step == wrongStep ? 1 : 0));
            EXPECT_TRUE(check.addRemote(run));
            if (std::optional<Divergence> divergence = check.compare(session))
                return divergence;
        }
        return std::nullopt;
    }

    toy::ToyMatch match;
    RollbackSession session{match, 0};
    DigestCheck check;
};

TEST_F(LateDigests, AreAllComparedAndCounted) {
    EXPECT_EQ(check.comparedSteps(), 0u);
    EXPECT_FALSE(arrive(UINT32_MAX));
    EXPECT_EQ(check.comparedSteps(), STEPS);
}

TEST_F(LateDigests, ShowAnEarlyDivergence) {
    std::optional<Divergence> divergence = arrive(100);
    ASSERT_TRUE(divergence);
    EXPECT_EQ(divergence->step, 100u);
    EXPECT_EQ(divergence->localDigest ^ 1, divergence->remoteDigest);
    EXPECT_EQ(check.comparedSteps(), 100u);
}

TEST_F(LateDigests, FarAheadOfWhatThisSideConfirmedAreRefused) {
    EXPECT_FALSE(check.addRemote({STEPS + 100000, {1, 2, 3}}));
    EXPECT_FALSE(check.addRemote({MAX_STEP - 2, {1, 2, 3}}));
    EXPECT_FALSE(arrive(UINT32_MAX));
    EXPECT_EQ(check.comparedSteps(), STEPS);
}

} // namespace
