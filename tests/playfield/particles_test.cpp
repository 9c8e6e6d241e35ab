/*
 * Checks the stepped simulation of the smoke particles and the burst an explosion makes.
 * updatePuffs adds the global StepTime to a puff's clock and takes sub-steps of the puff's own
 * stepTime while the clock holds more than one. The behaviour bits choose what a sub-step does,
 * such as fading, moving or falling, and a puff that dies leaves the list in that same update.
 * spawnExplosion draws its numbers from the shared random sequence, so the test of those numbers
 * seeds it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/game_world.h"
#include "game/match_rules.h"
#include "platform/crt_rand.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/object_list_testing.h"
#include "tests/support/live_allocations.h"

namespace {

constexpr uint32_t alphaOf(uint32_t colour) {
    return colour >> 24;
}

int listLength(const ObjectList& list) {
    int n = 0;
    for (ObjectListNode* node = list.head; node != nullptr; node = node->next)
        ++n;
    return n;
}

// Compares addresses without reading the object, so it may be asked about a puff that has already
// been deleted.
bool contains(const ObjectList& list, const void* object) {
    for (ObjectListNode* node = list.head; node != nullptr; node = node->next)
        if (node->object == object)
            return true;
    return false;
}

class Particles : public testing::Test {
  protected:
    void TearDown() override { StepTime = 0; }

    // The list owns the puff from here on; the returned pointer is good until the puff dies or the
    // list is cleared.
    SmokePuff* addPuff(uint32_t behaviour, float stepTime) {
        auto* puff = new SmokePuff;
        puff->behaviour = behaviour;
        puff->stepTime = stepTime;
        list.add(puff, 2);
        return puff;
    }

    ObjectList list;
};

// With the frame time equal to the sub-step, every update after the first takes exactly one
// sub-step (the clock holds one sub-step and must exceed it).
TEST_F(Particles, AlphaFadesByTruncationAndTheParticleDiesOnItsSixtyFirstSubStep) {
    // Each entry is about 95% of the one before with the fraction dropped: 255 * 0.95 = 242.25
    // gives 242, and 1 gives 0, which ends the fade. Note that 20 is followed by 18, not 19. The
    // 62 entries are the untouched 255 of the first update and the results of the 61 sub-steps
    // after it.
    const std::vector<uint32_t> expected = {
        255, 242, 229, 217, 206, 195, 185, 175, 166, 157, 149, 141, 133, 126, 119, 113,
        107, 101, 95,  90,  85,  80,  75,  71,  67,  63,  59,  56,  53,  50,  47,  44,
        41,  38,  36,  34,  32,  30,  28,  26,  24,  22,  20,  18,  17,  16,  15,  14,
        13,  12,  11,  10,  9,   8,   7,   6,   5,   4,   3,   2,   1,   0};
    SmokePuff puff;
    puff.behaviour = PUFF_STANDARD;
    puff.stepTime = 0.25f;
    ObjectList observed;
    // The puff is on the stack, so the list must not own it; that also lets the test read it after
    // it has been unlinked.
    observed.ownsObjects = 0;
    observed.add(&puff, 2);
    StepTime = 0.25f;

    updatePuffs(observed);
    std::vector<uint32_t> alphas = {alphaOf(puff.colour)};
    while (observed.head != nullptr) {
        updatePuffs(observed);
        alphas.push_back(alphaOf(puff.colour));
    }
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(puff.behaviour, PUFF_DEAD);
    EXPECT_EQ(puff.colour & 0x00FFFFFFu, 0x00FFFFFFu);
    // The size starts at 1 and grows by 1% in each sub-step, the last one included.
    EXPECT_NEAR(puff.size, std::pow(1.01, 61), 1e-3);
}

// A companion that only moves counts the sub-steps both take, since their clocks run alike.
TEST_F(Particles, TwoOrThreeSubStepsAFrameAndReleasedInTheUpdateOfTheLastOne) {
    // Without a fading bit this puff stays in the list, and it moves 0.01 per sub-step. A frame
    // holds 0.025 / 0.01 = 2.5 sub-steps, so it takes two or three, and 40 frames run well past
    // the 61 that end the other puff.
    SmokePuff* counter = addPuff(PUFF_MOVES | PUFF_STEPPED, 0.01f);
    counter->drift = {1, 0, 0};
    SmokePuff* fading = addPuff(PUFF_STANDARD, 0.01f);
    StepTime = 0.025f;

    int subSteps = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const float before = counter->position.x;
        updatePuffs(list);
        const int taken = static_cast<int>(std::lround((counter->position.x - before) / 0.01f));
        EXPECT_TRUE(taken == 2 || taken == 3) << "frame " << frame << ": " << taken;
        subSteps += taken;
        EXPECT_EQ(contains(list, fading), subSteps < 61) << "after " << subSteps << " sub-steps";
    }
}

TEST_F(Particles, AFallingParticleStopsRisingAfterFourTenthsOfASecond) {
    SmokePuff* puff = addPuff(PUFF_MOVES | PUFF_FALLS | PUFF_STEPPED, 0.01f);
    puff->drift = {0, 2, 0};
    StepTime = 0.01f;
    updatePuffs(list); // fills the clock with one sub-step; every later update takes one

    std::vector<float> heights = {puff->position.y};
    for (int step = 1; step <= 60; ++step) {
        updatePuffs(list);
        heights.push_back(puff->position.y);
    }
    // Each sub-step takes 0.05 off the upward drift and then moves by drift * 0.01. At the
    // fortieth the drift is 2 - 40 * 0.05 = 0, so the height barely changes and neither loop tests
    // that step. The peak is the sum 0.01 * (80 - 0.05 * 820) = 0.39.
    for (int step = 1; step <= 39; ++step)
        EXPECT_GT(heights[step], heights[step - 1]) << "sub-step " << step;
    for (int step = 41; step <= 60; ++step)
        EXPECT_LT(heights[step], heights[step - 1]) << "sub-step " << step;
    EXPECT_NEAR(heights[40], 0.39f, 1e-4);
}

TEST_F(Particles, PuffCountIsTheNumberPresentWhenTheUpdateBegan) {
    SmokePuff* dying = addPuff(PUFF_FADES | PUFF_STEPPED, 0.01f);
    // Alpha 1 fades to 0 in the first sub-step, so this puff goes during the first update, whose
    // count still includes it.
    dying->colour = 0x01FFFFFF;
    addPuff(PUFF_STANDARD, 0.01f);
    addPuff(PUFF_STANDARD, 0.01f);
    StepTime = 0.025f;

    updatePuffs(list);
    EXPECT_EQ(puffCount, 3);
    EXPECT_EQ(listLength(list), 2);
    updatePuffs(list);
    EXPECT_EQ(puffCount, 2);
    list.clear();
    updatePuffs(list);
    EXPECT_EQ(puffCount, 0);
}

TEST_F(Particles, APausedFrameSimulatesNothing) {
    SmokePuff* puff = addPuff(PUFF_STANDARD, 0.01f);
    puff->drift = {1, 1, 1};
    StepTime = 0;
    updatePuffs(list);
    EXPECT_EQ(alphaOf(puff->colour), 255u);
    EXPECT_EQ(puff->position.x, 0);
    EXPECT_EQ(puff->stepClock, 0);
}

// The fields stand in the order of the draws. A braced list is evaluated from left to right, so
// the rand calls below fill them in that order.
struct BurstDraws {
    int size, heading, driftZ, driftY, driftX;
};

TEST(ExplosionBurst, TenParticlesWithColoursByParityAndFiveDrawsEach) {
    crt::srand(2024);
    std::vector<BurstDraws> draws(10);
    for (BurstDraws& d : draws)
        d = {crt::rand(), crt::rand(), crt::rand(), crt::rand(), crt::rand()};
    // The draw that follows the fifty of the burst; meeting it again after spawnExplosion shows
    // that exactly fifty were taken.
    const int nextDraw = crt::rand();

    int flare = 0;
    auto* flareTexture = reinterpret_cast<IDirectDrawSurface7*>(&flare);
    GameWorld world;
    world.textures[0] = flareTexture;
    Playfield playfield;
    playfield.gameWorld = &world;
    crt::srand(2024);
    playfield.spawnExplosion(1, 2, 3);
    EXPECT_EQ(crt::rand(), nextDraw);

    // Newest first: the head is the tenth particle made.
    int i = 9;
    for (ObjectListNode* node = playfield.particles.head; node != nullptr; node = node->next, --i) {
        ASSERT_GE(i, 0);
        const auto* puff = static_cast<const SmokePuff*>(node->object);
        const BurstDraws& d = draws[i];
        const double heading = d.heading * 2 * M_PI / 32767;
        SCOPED_TRACE(i);
        EXPECT_EQ(node->tag, 2);
        EXPECT_EQ(puff->colour, i % 2 ? 0xFFFF0000u : 0xFFFFCC00u);
        EXPECT_EQ(puff->behaviour, 61u);
        EXPECT_FLOAT_EQ(puff->stepTime, 0.01f);
        EXPECT_EQ(puff->texture, flareTexture);
        EXPECT_EQ(puff->position.x, 1);
        EXPECT_EQ(puff->position.y, 2);
        EXPECT_EQ(puff->position.z, 3);
        // A draw of 0 gives size 1 and 32767 gives 3. The heading spans a full circle; its cosine
        // scales the drift along z and its sine the drift along x, each with a speed draw of its
        // own.
        EXPECT_NEAR(puff->size, 1 + d.size * 2.0 / 32767, 1e-5);
        EXPECT_GE(puff->size, 1);
        EXPECT_LE(puff->size, 3);
        EXPECT_NEAR(puff->drift.y, 2 + d.driftY * 5.0 / 32767, 1e-5);
        EXPECT_NEAR(puff->drift.z, d.driftZ * 2.0 / 32767 * std::cos(heading), 1e-4);
        EXPECT_NEAR(puff->drift.x, d.driftX * 2.0 / 32767 * std::sin(heading), 1e-4);
    }
    EXPECT_EQ(i, -1);
}

TEST(ExplosionBurst, WithoutAWorldTheParticlesHaveNoTexture) {
    Playfield playfield;
    playfield.spawnExplosion(0, 0, 0);
    ASSERT_EQ(listLength(playfield.particles), 10);
    for (ObjectListNode* node = playfield.particles.head; node != nullptr; node = node->next)
        EXPECT_EQ(static_cast<SmokePuff*>(node->object)->texture, nullptr);
}

// A particle the list cannot take is released, not lost.
TEST(ExplosionBurst, ParticlesTheListCannotTakeAreReleased) {
    Playfield playfield;
    // Counted once the playfield exists, so that its own construction does not enter the
    // comparison.
    const long before = liveAllocations();
    setListEntryAllocationFails(true);
    playfield.spawnExplosion(0, 0, 0);
    setListEntryAllocationFails(false);
    EXPECT_EQ(playfield.particles.head, nullptr);
    EXPECT_EQ(liveAllocations(), before);
}

} // namespace
