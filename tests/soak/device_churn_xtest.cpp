// The display device re-created 500 times in the middle of a match: in the windowed program by
// minimising and restoring the window, in the full-screen program by changing the desktop's
// display mode under it (the next repaint finds the wrong mode and starts the device anew).
// The match is paused meanwhile, so that it must come out exactly as it went in; the textures,
// sounds, OpenGL objects and memory come back to what they were after every re-creation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "game/game_world.h"
#include "game/match_scene.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "tank/tank.h"
#include "tests/support/play_checks.h"
#include "tests/support/play_harness.h"
#include "tests/support/soak_census.h"
#include "tests/support/soak_pilot.h"

// Set for the windowed build, whose device is re-created by a restore of its window.
#ifndef CHURN_BY_RESTORE
#define CHURN_BY_RESTORE 0
#endif

namespace {

constexpr int RECREATIONS = 500;
constexpr uint32_t SEED = 7;
// The match is played, then paused; the churn starts once the pause holds.
constexpr int PLAY_UNTIL = 400;
constexpr int PAUSE_AT = PLAY_UNTIL + 1;
constexpr int CHURN_FROM = PAUSE_AT + 5;
constexpr int CHURN_UNTIL = CHURN_FROM + RECREATIONS;
constexpr int RESUME_AT = CHURN_UNTIL + 5;
constexpr int FRAMES = RESUME_AT + 200;
// The first re-creations may settle caches in; leaks of a device's worth each time would not
// fit in this.
constexpr int SETTLED_AFTER = 50;
constexpr int64_t RESIDENT_GROWTH_BOUND = 16 << 20;

// What the device must not touch: every object's pose, motion and health.
struct MatchState {
    struct Body {
        D3DMATRIX world;
        D3DVECTOR velocity;
        float speed = 0;
        float turretYaw = 0;
        float health = 0;
        int32_t state = 0;
    };
    std::vector<Body> bodies;
    soak::ArenaCounts arena;

    bool operator==(const MatchState& other) const {
        return bodies.size() == other.bodies.size() &&
               std::memcmp(bodies.data(), other.bodies.data(), bodies.size() * sizeof(Body)) == 0 &&
               arena.particles == other.arena.particles && arena.shells == other.arena.shells;
    }
};

MatchState::Body bodyOf(const SceneObject& object) {
    MatchState::Body body{};
    body.world = object.world;
    body.velocity = object.velocity;
    body.state = object.tankState;
    return body;
}

MatchState::Body bodyOf(const Tank& tank) {
    MatchState::Body body = bodyOf(static_cast<const SceneObject&>(tank));
    body.speed = tank.speed;
    body.turretYaw = tank.turretYaw;
    body.health = tank.healthBar ? tank.healthBar->value : -1;
    return body;
}

MatchState matchState() {
    MatchState state;
    state.bodies = {bodyOf(tank1), bodyOf(tank2), bodyOf(crate1), bodyOf(crate2), bodyOf(crate3)};
    state.arena = soak::arenaCounts();
    return state;
}

// Objects that keep a texture of the world's table must hold the one the latest device loaded:
// the earlier ones are released with their device.
struct BorrowedTextures {
    bool gauges = false;
    int particles = 0;
    int particlesWithTheSmoke = 0;
};

BorrowedTextures borrowedTextures() {
    BorrowedTextures borrowed;
    IDirectDrawSurface7* const* slots = gameWorld.textures;
    borrowed.gauges = gaugePanel.healthGauge1.texture == slots[11] &&
                      gaugePanel.healthGauge2.texture == slots[11] &&
                      gaugePanel.fixedGauge1.texture == slots[12] &&
                      gaugePanel.fixedGauge2.texture == slots[12];
    for (ObjectListNode* node = tank1.playfield->particles.head; node; node = node->next) {
        ++borrowed.particles;
        borrowed.particlesWithTheSmoke +=
            static_cast<SmokePuff*>(node->object)->texture == slots[0];
    }
    return borrowed;
}

void describe(const char* when, const MatchState& state) {
    for (const MatchState::Body& body : state.bodies)
        std::printf("%s: at (%.4f, %.4f, %.4f) health %g state %d\n", when, body.world._41,
                    body.world._42, body.world._43, body.health, body.state);
}

// One re-creation of the device, given as the input of one frame.
void recreateAt(std::vector<play::Input>& inputs, int frame) {
#if CHURN_BY_RESTORE
    inputs.push_back(play::changeWindow(frame, testing_win32::WindowChange::Minimize));
    inputs.push_back(play::changeWindowWhenBlocked(frame, testing_win32::WindowChange::Restore));
#else
    inputs.push_back({frame, false, [](HWND window) {
                          display_testing::changeDesktopMode();
                          testing_win32::changeWindow(window, testing_win32::WindowChange::Expose);
                      }});
#endif
}

class DeviceChurn : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        pilot = new soak::Pilot(SEED, FRAMES * 2);
        play::Script script;
        script.name = CHURN_BY_RESTORE ? "churn_windowed" : "churn_full_screen";
        script.frames = FRAMES;
        script.audio = play::Audio::Discard;
        script.captures = {CHURN_FROM - 1, CHURN_UNTIL + 1};
        script.inputs.push_back(play::press(PAUSE_AT, SDL_SCANCODE_SPACE));
        for (int frame = CHURN_FROM; frame < CHURN_UNTIL; ++frame)
            recreateAt(script.inputs, frame);
        script.inputs.push_back(play::release(RESUME_AT, SDL_SCANCODE_SPACE));
        script.onFrame = [](int present) {
            if (present < PLAY_UNTIL || (present > RESUME_AT && present < FRAMES - 1))
                pilot->steer(present);
            if (present == FRAMES - 1)
                pilot->letGo();
            if (present == CHURN_FROM - 1) {
                before = matchState();
                baseline = soak::sampleNow(present);
            }
            if (present >= CHURN_FROM && present <= CHURN_UNTIL)
                cycles.push_back(soak::sampleNow(present));
            if (present == CHURN_UNTIL + 1) {
                after = matchState();
                borrowed = borrowedTextures();
            }
        };
        played = new play::Played(play::play(script));
        describe("before", before);
        describe("after", after);
        std::printf("displays made %u; resident %.1f MiB before, %.1f MiB after re-creation %d, "
                    "%.1f MiB after the last\n",
                    display_testing::heldObjects().displaysMade,
                    double(baseline.residentBytes) / (1 << 20),
                    double(cycles[SETTLED_AFTER].residentBytes) / (1 << 20), SETTLED_AFTER,
                    double(cycles.back().residentBytes) / (1 << 20));
    }
    static void TearDownTestSuite() {
        delete played;
        delete pilot;
    }

    static soak::Pilot* pilot;
    static play::Played* played;
    static MatchState before;
    static MatchState after;
    static soak::Sample baseline;
    static std::vector<soak::Sample> cycles;
    static BorrowedTextures borrowed;
};
soak::Pilot* DeviceChurn::pilot = nullptr;
play::Played* DeviceChurn::played = nullptr;
MatchState DeviceChurn::before;
MatchState DeviceChurn::after;
soak::Sample DeviceChurn::baseline;
std::vector<soak::Sample> DeviceChurn::cycles;
BorrowedTextures DeviceChurn::borrowed;

TEST_F(DeviceChurn, TheProgramMakesEveryDeviceAndEndsOnEscape) {
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_EQ(played->presents, FRAMES);
    EXPECT_FALSE(played->overran);
    ASSERT_EQ(int(cycles.size()), RECREATIONS + 1);
    EXPECT_EQ(cycles.back().display.displaysMade - baseline.display.displaysMade,
              unsigned(RECREATIONS))
        << "one new device a frame";
}

TEST_F(DeviceChurn, TheMatchComesOutAsItWentIn) {
    ASSERT_EQ(before.bodies.size(), 5u);
    EXPECT_FALSE(before.bodies[0].world._41 == -10 && before.bodies[0].world._43 == 0)
        << "the match was under way: tank 1 has moved";
    EXPECT_GT(before.arena.particles, 0) << "the match was under way: smoke in the air";
    EXPECT_TRUE(before == after);
}

// Every re-creation gives back the old device's seventeen textures, six sounds and OpenGL
// objects, and makes as many anew.
TEST_F(DeviceChurn, EveryDeviceHoldsWhatTheFirstHeld) {
    EXPECT_EQ(baseline.display.textureSurfaces, 17);
    EXPECT_EQ(baseline.sound.buffers, 6);
    for (const soak::Sample& cycle : cycles) {
        SCOPED_TRACE(cycle.present);
        EXPECT_EQ(cycle.display.displays, 1);
        EXPECT_EQ(cycle.display.textureSurfaces, baseline.display.textureSurfaces);
        EXPECT_LE(cycle.display.glTextures, baseline.display.glTextures);
        EXPECT_EQ(cycle.display.glFramebuffers, baseline.display.glFramebuffers);
        EXPECT_EQ(cycle.display.glRenderbuffers, baseline.display.glRenderbuffers);
        EXPECT_EQ(cycle.sound.devices, 1);
        EXPECT_EQ(cycle.sound.buffers, baseline.sound.buffers);
        if (HasFailure())
            break;
    }
}

TEST_F(DeviceChurn, ResidentMemoryComesBackToItsLevel) {
    if (!soak::RESIDENT_MEMORY_SETTLES)
        GTEST_SKIP() << "resident memory climbs under AddressSanitizer's quarantine";
    ASSERT_GT(cycles.size(), size_t(SETTLED_AFTER));
    int64_t settled = cycles[SETTLED_AFTER].residentBytes;
    EXPECT_LT(cycles.back().residentBytes - settled, RESIDENT_GROWTH_BOUND)
        << settled / 1024 << " KiB after re-creation " << SETTLED_AFTER << ", "
        << cycles.back().residentBytes / 1024 << " KiB after the last";
}

TEST_F(DeviceChurn, TheGaugesAndTheSmokeInTheAirDrawWithTheNewTextures) {
    EXPECT_TRUE(borrowed.gauges);
    EXPECT_GT(borrowed.particles, 0);
    EXPECT_EQ(borrowed.particlesWithTheSmoke, borrowed.particles);
}

// The textures are handed to the objects again: the paused match looks as it did.
TEST_F(DeviceChurn, TheMatchLooksAsItDidBeforeTheChurn) {
    const display_testing::Frame& first = played->frame(CHURN_FROM - 1);
    const display_testing::Frame& last = played->frame(CHURN_UNTIL + 1);
    ASSERT_GT(first.width, 0);
    ASSERT_EQ(first.width, last.width);
    ASSERT_EQ(first.height, last.height);
    // Below the statistics text, whose frame rate may differ.
    play::Region scene = {0, 180, first.width, first.height};
    EXPECT_LT(play::countChanged(first, last, scene), first.width * 2);
}

} // namespace
