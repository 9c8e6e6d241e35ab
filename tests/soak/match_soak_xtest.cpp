// A long match played to the end: both players drive, turn, swing their turrets and fire without
// pause, then wreck each other, and the match plays on with the two wrecks. Nothing the program
// holds may grow with the length of the play. DUEL_SOAK_STEPS sets the number of frame steps
// (20 000 by default, about eight minutes of game time); every frame is drawn. The play is
// recorded, and replayed in a fresh process it meets the state digest of every step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/match_rules.h"
#include "game/match_scene.h"
#include "input/match_step.h"
#include "input/recorded_match.h"
#include "tank/tank.h"
#include "tests/e2e/match_view.h"
#include "tests/support/fresh_replay.h"
#include "tests/support/play_harness.h"
#include "tests/support/soak_census.h"
#include "tests/support/soak_pilot.h"

namespace {

constexpr uint32_t SEED = 20240611;
constexpr int TIMING_BLOCK = 10000;
// More than the program needs when it settles in; far less than a leak over the play amounts to.
constexpr int64_t RESIDENT_GROWTH_BOUND = 24 << 20;
// Two tanks fire one shell each per 0.6 s; one crosses the whole arena in about 2.4 s.
constexpr int SHELL_BOUND = 16;
// A shell trails 100 puffs a second, each fading within a second or two; a wreck adds five
// bursts. Several thousand would mean that puffs are not retired.
constexpr int PARTICLE_BOUND = 3000;

int soakSteps() {
    const char* steps = std::getenv("DUEL_SOAK_STEPS");
    return steps ? std::atoi(steps) : 20000;
}

double mebibytes(int64_t bytes) {
    return double(bytes) / (1 << 20);
}

class MatchSoak : public testing::Test {
  protected:
    // A frame of the play after both wrecks, kept as a picture.
    static int lateFrame() { return steps - 100; }

    static void SetUpTestSuite() {
        steps = soakSteps();
        census = new soak::Census(steps / 10, TIMING_BLOCK);
        pilot = new soak::Pilot(SEED, steps / 10 * 8);
        play::Script script;
        script.name = "soak";
        script.frames = steps;
        script.audio = play::Audio::Discard;
        script.overrunFrames = 100;
        script.captures = {lateFrame()};
        script.onFrame = [](int present) {
            census->frame(present);
            if (present < steps - 1)
                pilot->steer(present);
            else
                pilot->letGo();
            if (present == steps - 1) {
                wreckedAtEnd = tank1.tankState == TANK_WRECKED && tank2.tankState == TANK_WRECKED;
                deadAtEnd = !alive1 && !alive2;
            }
        };
        // The play is recorded with the state digest after every step.
        recordingPath = std::filesystem::absolute("soak.rec").string();
        RecordingWriter writer(recordingPath);
        RecordingDriver recorder(writer, 1);
        setMatchDriver(&recorder);
        played = new play::Played(play::play(script));
        setMatchDriver(nullptr);
        recorded = recorder.finish();
        std::printf("soak of %d frame steps, seed %u\n"
                    "health when the duel began at present %d: tank 1 %g, tank 2 %g; both tanks "
                    "wrecked after present %d\n"
                    "peak particles %d, peak shells %d\n"
                    "resident memory %.1f MiB at the start, %.1f MiB at the end\n%s",
                    steps, SEED, steps / 10 * 8, pilot->healthAtDuel(1), pilot->healthAtDuel(2),
                    pilot->bothWreckedAt(), census->peakParticles(), census->peakShells(),
                    mebibytes(census->samples().front().residentBytes),
                    mebibytes(census->samples().back().residentBytes), census->report().c_str());
    }
    static void TearDownTestSuite() {
        delete played;
        delete pilot;
        delete census;
    }

    static inline std::string recordingPath;
    static inline bool recorded = false;
    static int steps;
    static bool wreckedAtEnd;
    static bool deadAtEnd;
    static soak::Census* census;
    static soak::Pilot* pilot;
    static play::Played* played;
};
int MatchSoak::steps = 0;
bool MatchSoak::wreckedAtEnd = false;
bool MatchSoak::deadAtEnd = false;
soak::Census* MatchSoak::census = nullptr;
soak::Pilot* MatchSoak::pilot = nullptr;
play::Played* MatchSoak::played = nullptr;

TEST_F(MatchSoak, EveryStepIsPlayedAndEscapeEndsTheProgram) {
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_EQ(played->presents, steps);
    EXPECT_FALSE(played->overran);
}

TEST_F(MatchSoak, TheRecordedPlayReplaysInAFreshProcessMeetingEveryStepsDigest) {
    ASSERT_TRUE(recorded);
    Recording recording;
    ASSERT_EQ(loadRecording(recordingPath, recording).error, RecordingError::None);
    EXPECT_GE(recording.steps.size() + 1, size_t(steps)) << "frame steps went unrecorded";
    EXPECT_EQ(recording.digests.size(), recording.steps.size());
    fresh_replay::Result result = fresh_replay::replay(recordingPath);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_FALSE(result.setUpParted);
    EXPECT_EQ(result.partedAt, 0u);
    EXPECT_EQ(result.played, recording.steps.size());
}

TEST_F(MatchSoak, BothTanksAreWreckedAndTheMatchPlaysOnWithTheWrecks) {
    ASSERT_GT(pilot->bothWreckedAt(), 0) << "the duel did not wreck both tanks";
    EXPECT_LT(pilot->bothWreckedAt(), steps - steps / 10);
    EXPECT_TRUE(wreckedAtEnd);
    EXPECT_TRUE(deadAtEnd);
}

TEST_F(MatchSoak, ShellsAndParticlesStayBounded) {
    EXPECT_GT(census->peakShells(), 1) << "nobody fired";
    EXPECT_GT(census->peakParticles(), 50) << "no smoke";
    for (const soak::Sample& sample : census->samples()) {
        EXPECT_LE(sample.peakShells, SHELL_BOUND) << "up to present " << sample.present;
        EXPECT_LE(sample.peakParticles, PARTICLE_BOUND) << "up to present " << sample.present;
    }
    soak::ArenaCounts end = soak::arenaCounts();
    EXPECT_EQ(end.shells, 0) << "the wrecks fire no more";
}

TEST_F(MatchSoak, ResidentMemoryDoesNotGrowFromTheFirstTenthToTheLast) {
    if (!soak::RESIDENT_MEMORY_SETTLES)
        GTEST_SKIP() << "resident memory climbs under AddressSanitizer's quarantine";
    const std::vector<soak::Sample>& samples = census->samples();
    ASSERT_GE(samples.size(), 11u);
    int64_t firstTenth = samples[1].residentBytes;
    int64_t lastTenth = samples.back().residentBytes;
    EXPECT_LT(lastTenth - firstTenth, RESIDENT_GROWTH_BOUND)
        << firstTenth / 1024 << " KiB after the first tenth, " << lastTenth / 1024
        << " KiB at the end";
}

// The texture surfaces, the OpenGL objects and the sound buffers of the first tenth are those
// of the last: the game's seventeen textures and six sounds, the back buffer, and the cached
// text lines, which the layer keeps to a bounded number.
TEST_F(MatchSoak, TheLayersHoldTheSameObjectsFromStartToEnd) {
    const std::vector<soak::Sample>& samples = census->samples();
    ASSERT_GE(samples.size(), 2u);
    const soak::Sample& first = samples[1];
    EXPECT_EQ(first.display.textureSurfaces, 17);
    EXPECT_EQ(first.sound.buffers, 6);
    for (const soak::Sample& sample : samples) {
        SCOPED_TRACE(sample.present);
        EXPECT_EQ(sample.display.displays, 1);
        EXPECT_EQ(sample.display.textureSurfaces, first.display.textureSurfaces);
        EXPECT_LE(sample.display.glTextures, first.display.textureSurfaces + 1 + 512 + 1);
        EXPECT_EQ(sample.display.glFramebuffers, 1);
        EXPECT_EQ(sample.display.glRenderbuffers, 1);
        EXPECT_EQ(sample.sound.devices, 1);
        EXPECT_EQ(sample.sound.buffers, first.sound.buffers);
    }
}

// Late in the play the frame still shows the arena: the floor, a crate at least (the others may
// have been pushed out of sight) and each wreck where the match holds it.
TEST_F(MatchSoak, ALateFrameStillDrawsTheArena) {
    const display_testing::Frame& frame = played->frame(lateFrame());
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    auto floor = [](play::Rgb p) {
        return p.r >= 90 && p.r <= 215 && p.r >= p.b + 8 && p.r >= p.g;
    };
    EXPECT_GE(play::fractionOf(frame, match_view::ARENA_BAND, floor), 0.4);
    EXPECT_GE(play::countPixels(frame, {0, 0, 800, 600}, match_view::crateColour), 150);
    const D3DMATRIX& view = played->capture(lateFrame()).view;
    for (Tank* tank : {&tank1, &tank2}) {
        D3DVECTOR centre = {tank->world._41, tank->world._42, tank->world._43};
        play::ScreenPoint at = play::screenOf(view, centre, 800, 600);
        EXPECT_GE(play::fractionOf(frame, play::around(int(at.x), int(at.y), 10, 10),
                                   [&](play::Rgb p) { return !floor(p); }),
                  0.5)
            << "the wreck at (" << centre.x << ", " << centre.z << ")";
    }
}

} // namespace
