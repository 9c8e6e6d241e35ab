// The real program records a match played at its keyboard and plays it back: the replay ends
// by itself where the recording ends, meeting its digests; a recording whose set-up digest
// is not this match's is stopped with a message, and the program ends with exit code 1. A
// recording whose behaviour digest is not this program's is played with a warning; one of the
// first format, without that digest, still plays.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <string>

#include "input/recording.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_edit.h"
#include "tests/support/test_files.h"

namespace {

using program_run::output;
using testing::HasSubstr;
using testing::Not;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's window once it shows, or empty.
std::string duelWindow() {
    return output("timeout 20 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
}

class RecordedMatch : public testing::Test {
  protected:
    std::string path(const char* name) { return (directory.path() / name).string(); }
    // The real program records a match while xdotool plays these keys into its window.
    void recordMatch(const std::string& recording, const std::string& keys) {
        program_run::DuelProcess duel({"--record", recording}, path("record.err"));
        ASSERT_TRUE(duel.started());
        std::string window = duelWindow();
        ASSERT_FALSE(window.empty()) << "no window appeared";
        output("xdotool windowfocus --sync " + window + " " + keys);
        EXPECT_EQ(duel.waitForExit(20), 0);
    }
    TemporaryWorkingDirectory directory;
};

TEST_F(RecordedMatch, APlayedMatchIsRecordedAndPlaysBackToItsEnd) {
    const std::string recording = path("match.rec");
    // Tank 2 drives forward and turns while firing; then Escape.
    ASSERT_NO_FATAL_FAILURE(recordMatch(
        recording, "keydown w sleep 0.8 keydown a keydown ctrl sleep 0.8 keyup a keyup ctrl"
                   " keyup w sleep 0.3 key Escape"));
    Recording recorded;
    ASSERT_EQ(loadRecording(recording, recorded).error, RecordingError::None);
    EXPECT_EQ(recorded.build, buildIdentity());
    EXPECT_NE(recorded.behaviour, 0u) << "the recording holds no behaviour digest";
    int forward = 0, fire = 0;
    for (const StepInput& step : recorded.steps) {
        forward += (step.actions[1] & ACTION_FORWARD) != 0;
        fire += (step.actions[1] & ACTION_FIRE) != 0;
    }
    EXPECT_GT(forward, 20) << "the W key did not reach the recording";
    EXPECT_GT(fire, 10) << "the Ctrl key did not reach the recording";

    program_run::DuelProcess replay({"--replay", recording}, path("replay.err"));
    ASSERT_TRUE(replay.started());
    EXPECT_EQ(replay.waitForExit(30), 0) << "the replay did not end by itself";
    EXPECT_THAT(readText(path("replay.err")), Not(HasSubstr("duel:")));

    // The same recording with a set-up digest of another match.
    recorded.startDigest ^= 1;
    writeRecording(path("other.rec"), recorded);
    program_run::DuelProcess other({"--replay", path("other.rec")}, path("other.err"));
    std::string window = duelWindow();
    ASSERT_FALSE(window.empty());
    output("sleep 1");
    EXPECT_EQ(other.waitForExit(0), -1) << "the stopped replay is shown until Escape";
    output("xdotool windowfocus --sync " + window + " key Escape");
    EXPECT_EQ(other.waitForExit(20), 1);
    EXPECT_THAT(readText(path("other.err")),
                HasSubstr("duel: the match set-up differs from the recording's"));
}

TEST_F(RecordedMatch, TheReplayComparesTheBehaviourDigestAndPlaysTheFirstFormat) {
    const std::string recording = path("match.rec");
    ASSERT_NO_FATAL_FAILURE(
        recordMatch(recording, "keydown ctrl sleep 0.6 keyup ctrl sleep 0.2 key Escape"));
    Recording recorded;
    ASSERT_EQ(loadRecording(recording, recorded).error, RecordingError::None);
    ASSERT_GT(recorded.steps.size(), 0u);

    Recording otherBehaviour = recorded;
    otherBehaviour.behaviour ^= 1;
    writeRecording(path("other-behaviour.rec"), otherBehaviour);
    writeFirstFormRecording(path("first-form.rec"), recorded);
    Recording firstFormOtherBuild = recorded;
    firstFormOtherBuild.build = "duel 0000 GNU 12.2.0 Debug";
    writeFirstFormRecording(path("first-form-other-build.rec"), firstFormOtherBuild);

    const struct {
        const char* file;
        const char* warning; // a part of the terminal's output, or null for no "duel:" line
    } cases[] = {
        {"other-behaviour.rec", "its match behaves as "},
        {"first-form.rec", nullptr},
        {"first-form-other-build.rec", "the recording was made by duel 0000 GNU 12.2.0 Debug"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string errors = path("replay.err");
        program_run::DuelProcess replay({"--replay", path(c.file)}, errors);
        ASSERT_TRUE(replay.started());
        EXPECT_EQ(replay.waitForExit(30), 0) << "the replay did not play to its end";
        if (c.warning)
            EXPECT_THAT(readText(errors), HasSubstr(c.warning));
        else
            EXPECT_THAT(readText(errors), Not(HasSubstr("duel:")));
    }
}

} // namespace
