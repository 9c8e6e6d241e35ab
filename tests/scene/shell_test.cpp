/*
 * Flies a shell through a playfield and checks its smoke, its hits and its end. Each update moves
 * the shell by the global StepTime and adds the time flown to a smoke clock, from which every
 * trail puff takes one spacing. A flight that ends at the arena's edge or on a solid leaves a
 * burst of ten puffs and marks the shell for removal. Trail and burst puffs share the playfield's
 * particle list and are told apart by their step time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/game_world.h"
#include "game/match_rules.h"
#include "platform/crt_rand.h"
#include "playfield/crate.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/object_list_testing.h"
#include "scene/shell.h"
#include "tests/support/live_allocations.h"
#include "tests/support/recording_sound.h"

namespace {

// Both are in seconds: a frame is worth 2.5 spacings, so a steady flight emits two or three puffs
// a frame and carries the rest over.
constexpr float FRAME = 0.025f;
constexpr float SPACING = 0.01f;

// A tank-like target: records what its hits carried.
class HitRecorder : public SceneObject {
  public:
    void onCollision(SceneObject* other, float, float, float) override {
        ++hits;
        kind = other->kindCode;
        // The cast holds only while shells are what hits this target.
        damage = static_cast<Shell*>(other)->damage;
    }
    int hits = 0;
    int kind = 0;
    float damage = 0;
};

std::vector<const SmokePuff*> puffsWithStepTime(const ObjectList& list, float stepTime) {
    std::vector<const SmokePuff*> found;
    for (ObjectListNode* node = list.head; node != nullptr; node = node->next) {
        const auto* puff = static_cast<const SmokePuff*>(node->object);
        // An exact comparison of floats, so callers must pass the very value the puffs were given.
        // The result runs from newest to oldest, as the list does.
        if (puff->stepTime == stepTime)
            found.push_back(puff);
    }
    return found;
}

size_t trailPuffs(const ObjectList& list) {
    return puffsWithStepTime(list, 0.005f).size();
}
// This 0.01 is the step time of burst puffs and has nothing to do with SPACING, which happens to
// have the same value.
size_t burstPuffs(const ObjectList& list) {
    return puffsWithStepTime(list, 0.01f).size();
}

class ShellFlight : public testing::Test {
  protected:
    ShellFlight() {
        playfield.gameWorld = &world;
        fillWithRecordingSounds(world);
        // The address of an int stands in as a texture. It is only compared, and must never be
        // used as a surface.
        world.textures[0] = reinterpret_cast<IDirectDrawSurface7*>(&smokeTexture);
        // The tests add targets from their own stack, which are gone before the playfield is, so
        // the list must not delete them.
        playfield.disownSolids();
        StepTime = FRAME;
    }
    // StepTime is global and would otherwise carry over into later tests.
    ~ShellFlight() override { StepTime = 0; }

    // Fired the way the firing code does it.
    void fire(D3DVECTOR from, D3DVECTOR velocity) {
        shell.position = from;
        shell.velocity = velocity;
        shell.rebuildLocal();
        shell.rebuildWorld();
        shell.smokeSpacing = SPACING;
        shell.playfield = &playfield;
    }

    void place(SceneObject& object, float x, float y, float z) {
        object.setPose(x, y, z, 0, 0, 0);
        object.rebuildLocal();
        object.rebuildWorld();
        object.playfield = &playfield;
        playfield.solids.add(&object, 1);
    }

    // Checks that the flight time the frame added equals the puffs it took off the clock.
    void expectClockAccounting(float clockBefore, size_t puffsBefore, float addedTime) {
        const size_t emitted = trailPuffs(playfield.particles) - puffsBefore;
        // Time is neither lost nor counted twice: what was on the clock plus what was flown equals
        // what is left plus what the puffs took. From 0 with 0.02 flown, two puffs with 0 left or
        // one puff with 0.01 left both pass, so rounding at the boundary does not matter.
        EXPECT_NEAR(clockBefore + addedTime, shell.smokeClock + emitted * SPACING, 1e-5);
        EXPECT_LE(shell.smokeClock, SPACING);
    }

    int smokeTexture = 0;
    GameWorld world;
    Playfield playfield;
    Shell shell;
};

TEST_F(ShellFlight, IsAnUpdatedUndrawnShellOfTwelveDamage) {
    EXPECT_EQ(shell.flags, FLAG_UPDATED);
    EXPECT_EQ(shell.kindCode, KIND_SHELL);
    EXPECT_EQ(shell.damage, 12.0f);
    EXPECT_EQ(shell.smokeClock, 0);
}

TEST_F(ShellFlight, LongFreeFlightEmitsOnePuffPerSpacing) {
    fire({-40, 1, 0}, {2, 0, 0});
    const int frames = 200;
    for (int i = 0; i < frames; ++i) {
        shell.update(0);
        ASSERT_EQ(shell.flags, FLAG_UPDATED);
        ASSERT_LE(shell.smokeClock, SPACING) << "frame " << i;
    }
    // 200 frames of 0.025 s are 5 s, or 500 spacings; one puff either way allows for rounding in
    // the running clock.
    const double expected = std::floor(frames * FRAME / SPACING);
    EXPECT_NEAR(static_cast<double>(trailPuffs(playfield.particles)), expected, 1.0);
    EXPECT_EQ(burstPuffs(playfield.particles), 0u);
    EXPECT_NEAR(shell.world._41, -40 + 2 * frames * FRAME, 1e-3);
}

TEST_F(ShellFlight, PuffsOfAFrameLieOneSpacingApartBeyondTheReachedPoint) {
    fire({0, 1, 0}, {30, 4, -20});
    // Two frames first, so that the checked frame starts with time left on the clock and older
    // puffs in the list.
    shell.update(0);
    shell.update(0);
    const size_t before = trailPuffs(playfield.particles);
    // Where the coming frame will take the shell, worked out before it runs.
    const D3DVECTOR reached = {shell.world._41 + FRAME * 30, shell.world._42 + FRAME * 4,
                               shell.world._43 - FRAME * 20};
    crt::srand(99);
    std::vector<float> draws;
    // Nine draws serve up to three puffs of three draws each, scaled from 0..32767 to -1..1.
    // Seeding again below makes the update draw the same numbers.
    for (int i = 0; i < 9; ++i)
        draws.push_back(crt::rand() * 2.0f / 32767 - 1);
    crt::srand(99);
    shell.update(0);

    // Newest first: reverse into emission order.
    std::vector<const SmokePuff*> puffs = puffsWithStepTime(playfield.particles, 0.005f);
    ASSERT_GE(puffs.size() - before, 2u);
    ASSERT_LE(puffs.size() - before, 3u);
    // This frame's puffs are the newest and so stand at the front.
    std::vector<const SmokePuff*> frame(puffs.begin(), puffs.begin() + (puffs.size() - before));
    std::reverse(frame.begin(), frame.end());
    for (size_t k = 0; k < frame.size(); ++k) {
        const SmokePuff* puff = frame[k];
        // Seconds of flight beyond the reached point: the first puff lies 0.01 * 30 = 0.3 further
        // along x, the second 0.6.
        const float along = (k + 1) * SPACING;
        SCOPED_TRACE(k);
        EXPECT_NEAR(puff->position.x, reached.x + along * 30, 1e-4);
        EXPECT_NEAR(puff->position.y, reached.y + along * 4, 1e-4);
        EXPECT_NEAR(puff->position.z, reached.z - along * 20, 1e-4);
        EXPECT_EQ(puff->behaviour, 61u);
        EXPECT_EQ(puff->colour, 0xFFFF7F00u);
        EXPECT_FLOAT_EQ(puff->size, 0.6f);
        EXPECT_EQ(puff->texture, world.textures[0]);
        // Each puff draws its drift in the order z, y, x, so the second puff uses draws 3 to 5.
        EXPECT_FLOAT_EQ(puff->drift.z, draws[3 * k]);
        EXPECT_FLOAT_EQ(puff->drift.y, draws[3 * k + 1]);
        EXPECT_FLOAT_EQ(puff->drift.x, draws[3 * k + 2]);
    }
}

TEST_F(ShellFlight, LeavingTheArenaExplodesAtTheEndPoint) {
    fire({49, 1, 0}, {50, 0, 0});
    shell.update(0);
    EXPECT_EQ(shell.flags, FLAG_REMOVE);
    const std::vector<const SmokePuff*> burst = puffsWithStepTime(playfield.particles, 0.01f);
    ASSERT_EQ(burst.size(), 10u);
    for (const SmokePuff* puff : burst) {
        // 49 + 50 * 0.025 = 50.25: the burst is where the move ended, not at the edge it crossed.
        EXPECT_FLOAT_EQ(puff->position.x, 50.25f);
        EXPECT_FLOAT_EQ(puff->position.y, 1);
        EXPECT_FLOAT_EQ(puff->position.z, 0);
    }
    // The last frame still feeds the trail: 0.025 s holds two spacings.
    EXPECT_EQ(trailPuffs(playfield.particles), 2u);
}

TEST_F(ShellFlight, HittingATankExplodesAtTheContactPointAndTellsItOnce) {
    HitRecorder tank;
    place(tank, 7, 1, 0);
    fire({5, 1, 0}, {50, 0, 0});
    shell.update(0);

    EXPECT_EQ(shell.flags, FLAG_REMOVE);
    EXPECT_EQ(tank.hits, 1);
    EXPECT_EQ(tank.kind, KIND_SHELL);
    EXPECT_EQ(tank.damage, 12.0f);
    const std::vector<const SmokePuff*> burst = puffsWithStepTime(playfield.particles, 0.01f);
    ASSERT_EQ(burst.size(), 10u);
    // The target's box reaches 1 to each side, so the shell meets it at 7 - 1 = 6, although its
    // move goes on to 6.25.
    EXPECT_NEAR(burst[0]->position.x, 6, 1e-4);
    EXPECT_NEAR(burst[0]->position.y, 1, 1e-4);
    // The flight up to the contact (1 unit at 50 per second) feeds the smoke clock, and the
    // trail starts one spacing beyond the point the move reached, not the contact.
    expectClockAccounting(0, 0, 0.02f);
    const std::vector<const SmokePuff*> trail = puffsWithStepTime(playfield.particles, 0.005f);
    ASSERT_FALSE(trail.empty());
    // The last in the list is the first one emitted: 6.25 + 0.01 * 50 = 6.75.
    EXPECT_NEAR(trail.back()->position.x, 6.25f + SPACING * 50, 1e-4);
}

TEST_F(ShellFlight, AVerticalShotTakesItsLastFlightTimeFromY) {
    HitRecorder roof;
    place(roof, 0, 3.5f, 0);
    fire({0, 1, 0}, {0, 50, 0});
    shell.update(0);
    // The first frame goes from 1 to 2.25, short of the roof's underside at 3.5 - 1 = 2.5.
    ASSERT_EQ(roof.hits, 0);
    const float clock = shell.smokeClock;
    const size_t puffs = trailPuffs(playfield.particles);

    shell.update(0);
    EXPECT_EQ(roof.hits, 1);
    EXPECT_EQ(shell.flags, FLAG_REMOVE);
    EXPECT_NEAR(shell.world._42, 2.5f, 1e-4);
    // The remaining 0.25 at 50 per second takes 0.005 s. Only y has a speed here, so the time
    // cannot come from x or z.
    expectClockAccounting(clock, puffs, 0.005f);
}

TEST_F(ShellFlight, AShellAtRestThatEndsCountsNoLastFlightTime) {
    fire({0, 20, 0}, {0, 0, 0});
    shell.update(0);
    EXPECT_EQ(shell.flags, FLAG_REMOVE);
    // With no speed there is nothing to divide a distance by, so the clock stays at 0 and only the
    // burst appears.
    EXPECT_EQ(shell.smokeClock, 0);
    EXPECT_EQ(trailPuffs(playfield.particles), 0u);
    EXPECT_EQ(burstPuffs(playfield.particles), 10u);
}

// Puffs the list cannot take are released; the clock is spent as if they had been shown.
TEST_F(ShellFlight, KeepsFlyingWhenItsPuffsCannotBeListed) {
    fire({0, 1, 0}, {50, 0, 0});
    const long before = liveAllocations();
    setListEntryAllocationFails(true);
    shell.update(0);
    setListEntryAllocationFails(false);
    EXPECT_EQ(shell.flags, FLAG_UPDATED);
    EXPECT_EQ(playfield.particles.head, nullptr);
    // Equal counts show that the refused puffs were freed.
    EXPECT_EQ(liveAllocations(), before);
    EXPECT_LE(shell.smokeClock, SPACING);
    // Each puff, listed or not, moves worldPosition one spacing ahead along the flight: 1.25 + 2 *
    // 0.01 * 50 = 2.25.
    EXPECT_NEAR(shell.worldPosition.x, 1.25f + 2 * SPACING * 50, 1e-4);
}

// Through the Playfield's pass: the shell that strikes a crate leaves the projectiles in that
// pass, and the crate, pushed away from the shell, slides in the next.
TEST_F(ShellFlight, AShellStrikingACrateIsDeletedInThePassAndTheCrateSlides) {
    Crate crate;
    crate.setPose(10, 1.9f, 0, 0, 0, 0);
    crate.rebuildLocal();
    crate.rebuildWorld();
    crate.playfield = &playfield;
    playfield.solids.add(&crate, 1);
    // The record of sounds is shared between tests, so earlier ones are dropped first.
    playedSounds().clear();

    // Allocated with new, unlike the fixture's shell, because the projectiles list deletes it.
    auto* flying = new Shell;
    flying->position = {6, 1.9f, 0};
    flying->velocity = {50, 0, 0};
    flying->rebuildLocal();
    flying->rebuildWorld();
    flying->smokeSpacing = SPACING;
    flying->playfield = &playfield;
    playfield.projectiles.add(flying, 1);

    // The first pass takes the shell from 6 to 7.25, still short of the crate; the second strikes
    // it.
    playfield.update(0);
    ASSERT_NE(playfield.projectiles.head, nullptr);
    playfield.update(0);
    EXPECT_EQ(playfield.projectiles.head, nullptr);
    EXPECT_FLOAT_EQ(crate.velocity.x, 0.2f);
    EXPECT_EQ(playedSounds(), std::vector<int>{SOUND_HIT_CRATE});
    // The hit only sets the velocity; the crate has not moved yet in this pass.
    EXPECT_EQ(crate.position.x, 10);

    playfield.update(0);
    // The crate moves 0.19 in one pass, slightly less than the 0.2 it was given, so its velocity
    // counts per pass and not per second.
    EXPECT_NEAR(crate.position.x, 10.19f, 1e-5);
}

} // namespace
