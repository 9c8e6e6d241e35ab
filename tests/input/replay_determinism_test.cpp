// A long scripted match recorded in one process with the state digest after every step, and
// replayed in fresh processes: the replay meets every digest; with one step's input changed
// it parts at exactly that step. Each process is this program again, running one of its
// disabled child tests on the set-up match through the recording driver and the replay
// viewer, as the frame step does (nothing is drawn, which does not change the state). The
// set-up seeds the generator from the real clock: only the recording's seed makes the
// processes agree.
// DUEL_REPLAY_STEPS sets the length (2 500 steps by default; make soak plays 20 000).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "input/recording.h"
#include "tests/support/fresh_replay.h"
#include "tests/support/recording_edit.h"
#include "tests/support/scripted_match.h"
#include "tests/support/test_files.h"

namespace {

// The step whose input the second replay changes (tank 2's forward control).
constexpr size_t CHANGED_STEP = 900;

int matchSteps() {
    const char* steps = std::getenv("DUEL_REPLAY_STEPS");
    return steps ? std::atoi(steps) : 2500;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Runs the recording child of this program: it records into the file.
int recordInChild(const std::string& file) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return -1;
    std::string command = "DUEL_REPLAY_FILE='" + file + "' '" + std::string(self) +
                          "' --gtest_also_run_disabled_tests "
                          "--gtest_filter=ReplayChild.DISABLED_Record > '" +
                          file + ".log' 2>&1";
    return std::system(command.c_str());
}

class ReplayDeterminism : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        directory = new TemporaryWorkingDirectory;
        recordingPath = (directory->path() / "match.rec").string();
        recordExit = recordInChild(recordingPath);
        loadRecording(recordingPath, recording);
    }
    static void TearDownTestSuite() {
        delete directory;
        directory = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(recordExit, 0) << "the recording play failed; see its log";
        ASSERT_EQ(recording.steps.size(), size_t(matchSteps()));
        ASSERT_EQ(recording.digests.size(), recording.steps.size()) << "a digest every step";
    }

    static fresh_replay::Result replay(const std::string& path) {
        fresh_replay::Result result = fresh_replay::replay(path);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_FALSE(result.setUpParted);
        return result;
    }

    static inline TemporaryWorkingDirectory* directory = nullptr;
    static inline std::string recordingPath;
    static inline int recordExit = -1;
    static inline Recording recording;
};

TEST_F(ReplayDeterminism, TheReplayInAFreshProcessMeetsTheDigestOfEveryStep) {
    int rounds = 0;
    for (const StepInput& step : recording.steps)
        rounds += step.newRound;
    std::printf("recorded %zu steps with %d round starts\n", recording.steps.size(), rounds);
    EXPECT_GT(rounds, 0) << "the match never reached a second round";

    fresh_replay::Result result = replay(recordingPath);
    EXPECT_EQ(result.partedAt, 0u);
    EXPECT_EQ(result.played, recording.steps.size());
}

TEST_F(ReplayDeterminism, OneStepsChangedInputPartsTheDigestsAtThatStep) {
    Recording changed = recording;
    changed.steps[CHANGED_STEP].actions[1] ^= ACTION_FORWARD;
    std::string path = (directory->path() / "changed.rec").string();
    writeRecording(path, changed);

    fresh_replay::Result result = replay(path);
    EXPECT_EQ(result.partedAt, CHANGED_STEP + 1) << "the digest after the changed step differs";
    EXPECT_EQ(result.played, CHANGED_STEP + 1) << "the replay stops where it parted";
}

TEST(ReplayChild, DISABLED_Record) {
    EXPECT_TRUE(recordScriptedMatch(environment("DUEL_REPLAY_FILE"), matchSteps(), 1));
}

} // namespace
