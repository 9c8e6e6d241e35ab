// Two sides on ENet over 127.0.0.1 playing the toy match: through a bad line, leaving,
// falling silent, diverging, and a host at which malformed packets are thrown.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <cstdio>

#include "tests/support/net_sides.h"

namespace {

using net_sides::nowMs;
using net_sides::Pair;

constexpr uint32_t STEP_MS = 10;

struct LineCase {
    const char* name;
    relay::Conditions line;
};

class PlayOverLine : public testing::TestWithParam<LineCase> {};

TEST_P(PlayOverLine, BothSidesConfirmTheStraightMatchAtEveryStep) {
    // The "direct" case also passes a pointer, to conditions left at their defaults, whereas the
    // other tests pass null.
    Pair pair(&GetParam().line, STEP_MS);
    ASSERT_TRUE(pair.connected());
    constexpr uint32_t steps = 150;
    ASSERT_TRUE(pair.play(steps, 20000));
    ASSERT_EQ(pair.host.play->end(), PlayEnd::NONE);
    ASSERT_EQ(pair.joiner.play->end(), PlayEnd::NONE);
    for (const net_sides::Side* side : {&pair.host, &pair.joiner}) {
        // UINT32_MAX means that no wrong step was recorded, as 0 would be a real step.
        EXPECT_EQ(side->firstWrong, UINT32_MAX);
        // The newest steps may still lack the other side's input when play stops, so confirmation
        // may trail the target by less than twice the rollback window.
        EXPECT_GT(side->play->session().confirmedSteps(), steps - 2 * MAX_ROLLBACK_STEPS);
        EXPECT_LE(side->play->session().figures().deepestCorrection, MAX_ROLLBACK_STEPS);
        // These figures are printed for the reader and not checked, since they vary with timing.
        const PlayFigures& figures = side->play->figures();
        std::printf("%s %s: %llu corrections, deepest %u, %llu frames waited for input, %llu "
                    "for pace\n",
                    GetParam().name, side == &pair.host ? "host" : "joiner",
                    (unsigned long long)side->play->session().figures().corrections,
                    side->play->session().figures().deepestCorrection,
                    (unsigned long long)figures.waitedForInput,
                    (unsigned long long)figures.waitedForPace);
    }
}

// A delay of 50 each way makes the round trip of 100 in the name, and the third value, 0.05, is
// the 5 % loss.
INSTANTIATE_TEST_SUITE_P(Lines, PlayOverLine,
                         testing::Values(LineCase{"direct", {}},
                                         LineCase{"rtt100_loss5_dup_reorder",
                                                  {50, 10, 0.05, 0.05, 0.05, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NetPlay, AQuittingPlayerIsNoticedAsLeftAtOnce) {
    Pair pair(nullptr, STEP_MS);
    ASSERT_TRUE(pair.connected());
    ASSERT_TRUE(pair.play(30, 5000));
    pair.joiner.play->quit();
    uint32_t quit = nowMs();
    // From here the joiner gets no more turns, so the host has to learn of the leaving from what
    // quit() itself set going.
    pair.pollJoiner = false;
    pair.play(UINT32_MAX, 2000);
    EXPECT_EQ(pair.host.play->end(), PlayEnd::LEFT);
    // Staying below the silence limit shows that the host was told, and did not merely wait until
    // the joiner counted as lost.
    EXPECT_LT(nowMs() - quit, NetLink::SILENCE_MS);
}

TEST(NetPlay, ASilentPeerIsNoticedWithinThreeSeconds) {
    Pair pair(nullptr, STEP_MS);
    ASSERT_TRUE(pair.connected());
    ASSERT_TRUE(pair.play(30, 5000));
    pair.pollJoiner = false; // as if killed: nothing more comes from it
    uint32_t silent = nowMs();
    // The limit of 4000 lies above the 3000 allowed, so a late notice shows up as too long a time.
    // The check also relies on play returning soon after the host's match ends.
    pair.play(UINT32_MAX, 4000);
    EXPECT_EQ(pair.host.play->end(), PlayEnd::LOST);
    EXPECT_LE(nowMs() - silent, 3000u);
}

TEST(NetPlay, ADivergenceIsFoundAtItsStepOnBothSides) {
    Pair pair(nullptr, STEP_MS);
    ASSERT_TRUE(pair.connected());
    // Set before the first step is played and on the joiner's match alone, so steps up to 76 agree
    // and 77 is the first that can differ.
    pair.joiner.match.driftFrom = 77;
    pair.play(UINT32_MAX, 5000);
    // The side that finds it first tells the other, which must still find the step itself.
    pair.play(UINT32_MAX, 500);
    for (const net_sides::Side* side : {&pair.host, &pair.joiner}) {
        // The divergence is read only once this end is certain, so a side that missed it stops the
        // test here.
        ASSERT_EQ(side->play->end(), PlayEnd::DIVERGED);
        EXPECT_EQ(side->play->divergence().step, 77u);
        EXPECT_NE(side->play->divergence().localDigest, side->play->divergence().remoteDigest);
    }
    // The digests are compared crosswise: what one side computed must be what the other received,
    // which shows that both judged the same pair of states.
    EXPECT_EQ(pair.host.play->divergence().localDigest,
              pair.joiner.play->divergence().remoteDigest);
    EXPECT_EQ(pair.joiner.play->divergence().localDigest,
              pair.host.play->divergence().remoteDigest);
}

} // namespace
