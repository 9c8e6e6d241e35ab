// Seeking in a recorded match: a long scripted match is recorded in a fresh process with the
// state digest after every step; here it is opened (pre-scanned) on the set-up match and
// sought. Seeking to random steps in random order, and rewinding step by step over a round
// start and a wreck, give the digests the straight play recorded; a seek never sounds.
// DUEL_SEEK_STEPS sets the length (2 500 steps by default; make replay-seek plays 20 000).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "game/game_world.h"
#include "input/match_state.h"
#include "input/recording.h"
#include "replay/seekable_replay.h"
#include "tests/support/match_stage.h"
#include "tests/support/scripted_match.h"
#include "tests/support/test_files.h"

namespace {

// How far each side of a mark the rewind goes.
constexpr uint32_t REWIND_SPAN = 100;

// Read both here and in the recording child, which inherits the environment through std::system,
// so the two agree on the length; SetUp checks that they did.
int matchSteps() {
    const char* steps = std::getenv("DUEL_SEEK_STEPS");
    return steps ? std::atoi(steps) : 2500;
}

int soundsAsked = 0;
// Takes the place of soundGate while the sound test runs: it counts each request and answers
// false.
bool countSound(int) {
    ++soundsAsked;
    return false;
}

// The recording and the opened replay are made once and shared by the suite. Each test leaves the
// replay wherever it stopped, so a test seeks before it relies on a position; the check for
// position 0 holds only before any test has sought.
class Seek : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        directory = new TemporaryWorkingDirectory;
        std::string path = (directory->path() / "match.rec").string();
        // readlink writes no terminating zero, so the buffer starts zeroed and its last byte is
        // held back.
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        // Runs this same executable again with only the disabled recording test let through, and
        // hands it the path in the environment. Its output goes to a log beside the recording.
        std::string command = "DUEL_SEEK_FILE='" + path + "' '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=SeekChild.DISABLED_Record > '" +
                              path + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "the recording play failed; see its log";
        ASSERT_EQ(loadRecording(path, recording).error, RecordingError::None);
        stage = &matchStage();
        MatchStage::releaseAllKeys();
        replay = new SeekableReplay(recording);
        // Kept rather than asserted here, so that SetUp can fail every test with the reason before
        // its body runs.
        opened = replay->open(&stage->device);
    }
    static void TearDownTestSuite() {
        delete replay;
        delete directory;
    }
    void SetUp() override {
        ASSERT_TRUE(opened) << "the set-up differs from the recording's";
        ASSERT_EQ(recording.steps.size(), size_t(matchSteps()));
        ASSERT_EQ(recording.digests.size(), recording.steps.size()) << "a digest every step";
    }

    // The digest straight play had after this many steps.
    static uint64_t straight(uint32_t steps) { return recording.digests[steps - 1].digest; }

    // The first mark of the kind with room for the rewind on both sides, or 0 when there is none.
    // A mark must lie beyond step 100, so 0 cannot be mistaken for one, and mark - REWIND_SPAN is
    // at least 1, the lowest step that straight can look up.
    static uint32_t firstMark(MarkKind kind) {
        for (const ReplayMark& mark : replay->marks())
            if (mark.kind == kind && mark.step > REWIND_SPAN &&
                mark.step + REWIND_SPAN <= replay->end())
                return mark.step;
        return 0;
    }

    static inline TemporaryWorkingDirectory* directory = nullptr;
    static inline Recording recording;
    static inline MatchStage* stage = nullptr;
    static inline SeekableReplay* replay = nullptr;
    static inline bool opened = false;
};

TEST_F(Seek, ThePreScanMeetsEveryDigestAndFindsTheMarks) {
    EXPECT_EQ(replay->partedAt(), 0u);
    EXPECT_EQ(replay->end(), recording.steps.size());
    EXPECT_EQ(replay->position(), 0u) << "opening leaves the match before its first step";
    // Indexed by the value of MarkKind: the printout and the checks below count on round starts
    // being 0, hits 1 and wrecks 2, and a further kind would need a larger array.
    int kinds[3] = {};
    for (const ReplayMark& mark : replay->marks())
        ++kinds[static_cast<int>(mark.kind)];
    std::printf("%zu steps: %d round starts, %d hits, %d wrecks; %zu keyframes every %u steps, "
                "%.1f MiB\n",
                recording.steps.size(), kinds[0], kinds[1], kinds[2], replay->keyframes().count(),
                replay->keyframes().every(), replay->keyframes().bytes() / 1048576.0);
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], kinds[2]) << "every wreck comes after hits";
    EXPECT_GT(kinds[2], 0);
}

TEST_F(Seek, TwentyRandomStepsInRandomOrderHaveTheDigestsOfStraightPlay) {
    // The fixed seed draws the same steps on each run of the same length, so a failure can be
    // repeated.
    std::mt19937 random(20261225);
    // Starts at 1 because the digests begin after the first step; the last step is included.
    std::uniform_int_distribution<uint32_t> anyStep(1, replay->end());
    for (int i = 0; i < 20; ++i) {
        uint32_t step = anyStep(random);
        replay->seek(&stage->device, step);
        ASSERT_EQ(replay->position(), step);
        EXPECT_EQ(matchStateDigest(), straight(step)) << "after seeking to step " << step;
    }
    EXPECT_EQ(replay->partedAt(), 0u);
}

TEST_F(Seek, RewindingOverARoundStartAndAWreckGivesTheDigestsOfStraightPlay) {
    for (MarkKind kind : {MarkKind::RoundStart, MarkKind::Wreck}) {
        uint32_t mark = firstMark(kind);
        ASSERT_NE(mark, 0u) << "no such mark with room around it";
        replay->seek(&stage->device, mark + REWIND_SPAN);
        // With a mark at step 300 this goes from 399 down to 200, one seek a step, and the loop
        // below plays 201 to 400. The lower bound is at least 1, so the unsigned counter ends the
        // loop before it could wrap below zero.
        for (uint32_t step = mark + REWIND_SPAN - 1; step >= mark - REWIND_SPAN; --step) {
            replay->seek(&stage->device, step);
            ASSERT_EQ(matchStateDigest(), straight(step)) << "rewound to step " << step;
        }
        // And on again from there, a step at a time.
        for (uint32_t step = mark - REWIND_SPAN + 1; step <= mark + REWIND_SPAN; ++step) {
            ASSERT_TRUE(replay->advance(&stage->device, false));
            ASSERT_EQ(matchStateDigest(), straight(step)) << "played on to step " << step;
        }
    }
}

TEST_F(Seek, ASeekNeverSoundsAndPlayingOnSoundsOnlyWhenAskedTo) {
    // The gate is a global shared with the rest of the program, so the former one is put back at
    // the end.
    bool (*kept)(int) = soundGate;
    soundGate = countSound;
    soundsAsked = 0;
    uint32_t wreck = firstMark(MarkKind::Wreck);
    ASSERT_NE(wreck, 0u);
    // One seek lands past the wreck and the next comes back before it, so both directions are
    // covered. The 50 steps fit because firstMark leaves 100 on each side.
    replay->seek(&stage->device, wreck + 50);
    replay->seek(&stage->device, wreck - 50);
    EXPECT_EQ(soundsAsked, 0) << "a seek played sounds";
    while (replay->position() < wreck)
        replay->advance(&stage->device, false);
    EXPECT_EQ(soundsAsked, 0) << "a silent step played sounds";
    // Goes back to play the same 50 steps again, this time sounding. The count is still 0 here, so
    // whatever it holds afterwards comes from these steps.
    replay->seek(&stage->device, wreck - 50);
    while (replay->position() < wreck)
        replay->advance(&stage->device, true);
    EXPECT_GT(soundsAsked, 0) << "the steps up to a wreck, sounding, played none";
    soundGate = kept;
}

// Run only by the child that SetUpTestSuite starts. It stands outside the Seek fixture so that the
// child does not run that set-up too and start a child of its own.
TEST(SeekChild, DISABLED_Record) {
    EXPECT_TRUE(recordScriptedMatch(std::getenv("DUEL_SEEK_FILE"), matchSteps(), 1));
}

} // namespace
