/*
 * Runs a recording in a second process and collects what happened there. The parent passes the
 * path through an environment variable and starts its own executable, filtered to the one disabled
 * test below; that test plays the recording and writes three values to a file, which the parent
 * reads once the child has ended.
 */
#include "tests/support/fresh_replay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/app_state.h"
#include "input/recording.h"
#include "replay/replay_viewer.h"
#include "tests/support/match_stage.h"

namespace fresh_replay {

namespace {

constexpr const char* FILE_VARIABLE = "DUEL_FRESH_REPLAY_FILE";

std::string resultPath(const std::string& recordingPath) {
    return recordingPath + ".replayed";
}

} // namespace

Result replay(const std::string& recordingPath) {
    Result result;
    char self[4096] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return result;
    // Without this, a child that stops before writing would leave an earlier run's values to be
    // read. With no file, the reads fail and the defaults in result remain.
    std::remove(resultPath(recordingPath).c_str());
    std::string command = std::string(FILE_VARIABLE) + "='" + recordingPath + "' '" + self +
                          "' --gtest_also_run_disabled_tests "
                          "--gtest_filter=FreshReplayChild.DISABLED_Replay > '" +
                          recordingPath + ".log' 2>&1";
    result.exitCode = std::system(command.c_str());
    std::ifstream(resultPath(recordingPath)) >> result.played >> result.partedAt >>
        result.setUpParted;
    return result;
}

} // namespace fresh_replay

// The child: the recording played to its end, or to where it parts; what it played written
// beside the recording.
TEST(FreshReplayChild, DISABLED_Replay) {
    // Must stay the same name as FILE_VARIABLE, which the parent sets.
    const char* path = std::getenv("DUEL_FRESH_REPLAY_FILE");
    ASSERT_NE(path, nullptr);
    MatchStage& stage = matchStage();
    MatchStage::releaseAllKeys();
    Recording recording;
    ASSERT_EQ(loadRecording(path, recording).error, RecordingError::None);
    ReplayViewer viewer(recording);
    const SeekableReplay& replay = viewer.seekable();
    do {
        GameClock += 25;
        viewer.runFrame(&stage.device);
    } while (!replay.setUpParted() && viewer.position() < replay.end());
    // The order must match the parent's reads: position, parting step, then the flag as 0 or 1.
    std::ofstream(std::string(path) + ".replayed")
        << viewer.position() << ' ' << replay.partedAt() << ' ' << replay.setUpParted() << '\n';
}
