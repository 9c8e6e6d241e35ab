// A network match recorded on both sides with --record: two duel programs over a relay on
// 127.0.0.1 slow enough for rollbacks, each writing its confirmed steps only. Each file then
// replays in a fresh test process through the replay viewer with every digest it holds
// agreeing; the two files hold the same steps as far as both go.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "input/recording.h"
#include "net/rollback_session.h"
#include "tests/support/fresh_replay.h"
#include "tests/support/net_program.h"
#include "tests/support/udp_relay.h"

namespace {

namespace fs = std::filesystem;
using net_program::Program;
using net_program::VirtualDisplay;

constexpr uint32_t STEPS = 700;
constexpr const char* PASS_PHRASE = "TEST-0123-4567-89AB";

std::string recordingPath(const std::string& side) {
    return std::string(DUEL_RUN_DIR) + "/net-recorded-" + side + ".rec";
}

// The recording's part file while its program runs ("<path>.<pid>.part"), or empty.
std::string partPath(const std::string& path) {
    const fs::path file(path);
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        const std::string start = file.filename().string() + ".";
        if (name.rfind(start, 0) == 0 && name.size() > 5 &&
            name.compare(name.size() - 5, 5, ".part") == 0)
            return entry.path().string();
    }
    return "";
}

bool sameStep(const StepInput& a, const StepInput& b) {
    return a.actions[0] == b.actions[0] && a.actions[1] == b.actions[1] && a.pause == b.pause &&
           a.newRound == b.newRound && a.clock == b.clock;
}

TEST(RecordedNetworkMatch, EachSideRecordsItsConfirmedStepsAndTheFileReplaysToItsDigests) {
    VirtualDisplay hostScreen, joinerScreen;
    ASSERT_TRUE(hostScreen.started() && joinerScreen.started());
    for (const char* side : {"host", "joiner"})
        std::remove(recordingPath(side).c_str());
    uint16_t port = net_program::freePort();
    relay::UdpRelay line(port, {40, 15, 0.03, 0.01, 0.02, 17});
    ASSERT_NE(line.port(), 0);
    Program host(
        hostScreen, {"--host", std::to_string(port), "--record", recordingPath("host")},
        {"DUEL_TEST_SCRIPTED_INPUT=1", std::string("DUEL_TEST_PASS_PHRASE=") + PASS_PHRASE});
    ASSERT_TRUE(host.waitForError("waiting for the other player", 20)) << host.errors();
    Program joiner(
        joinerScreen,
        {"--join", "127.0.0.1:" + std::to_string(line.port()), "--secret", PASS_PHRASE,
         "--record=" + recordingPath("joiner")},
        {"DUEL_TEST_SCRIPTED_INPUT=1", "DUEL_TEST_END_AFTER_STEPS=" + std::to_string(STEPS)});
    ASSERT_EQ(joiner.waitForExit(300), 0) << joiner.errors();
    // The host plays on locally once the joiner has left; those steps are not recorded, and the
    // match's are in its part file already.
    ASSERT_TRUE(host.waitForError("the other player left", 60)) << host.errors();
    Recording partFile;
    const std::string part = partPath(recordingPath("host"));
    ASSERT_FALSE(part.empty()) << "no part file beside the host's recording";
    ASSERT_EQ(loadRecording(part, partFile).error, RecordingError::None);
    host.key("key", "Escape");
    ASSERT_EQ(host.waitForExit(20), 0) << host.errors();

    Recording recordings[2];
    uint64_t corrections = 0;
    const Program* sides[2] = {&host, &joiner};
    for (int side = 0; side < 2; ++side) {
        const std::string path = recordingPath(side == 0 ? "host" : "joiner");
        SCOPED_TRACE(path);
        auto figures = net_program::figures(sides[side]->errors());
        corrections += figures["corrections"];
        Recording& recording = recordings[side];
        ASSERT_EQ(loadRecording(path, recording).error, RecordingError::None);
        EXPECT_FALSE(recording.endMissing);
        // Exactly the confirmed steps: none the session ran on a prediction and none after.
        EXPECT_EQ(recording.steps.size(), figures["confirmed"]);
        EXPECT_GE(recording.steps.size(), STEPS - 2 * MAX_ROLLBACK_STEPS);
        EXPECT_GE(recording.digests.size(), (STEPS - 2 * MAX_ROLLBACK_STEPS) / 256);

        fresh_replay::Result replayed = fresh_replay::replay(path);
        EXPECT_EQ(replayed.exitCode, 0) << "see " << path << ".log";
        EXPECT_FALSE(replayed.setUpParted);
        EXPECT_EQ(replayed.partedAt, 0u);
        EXPECT_EQ(replayed.played, recording.steps.size());
    }
    EXPECT_GT(corrections, 0u) << "the line made no rollback, so no prediction was tried";
    EXPECT_TRUE(partFile.endMissing);
    EXPECT_EQ(partFile.steps.size(), recordings[0].steps.size())
        << "the host's match was not all in its part file while it played on";
    EXPECT_EQ(recordings[0].seed, recordings[1].seed);
    EXPECT_EQ(recordings[0].startDigest, recordings[1].startDigest);
    size_t common = std::min(recordings[0].steps.size(), recordings[1].steps.size());
    for (size_t step = 0; step < common; ++step)
        ASSERT_TRUE(sameStep(recordings[0].steps[step], recordings[1].steps[step]))
            << "the two files part at step " << step + 1;
    for (const char* side : {"host", "joiner"})
        for (const char* kind : {"", ".log", ".replayed"})
            std::remove((recordingPath(side) + kind).c_str());
}

// A joiner that never reaches a host has nothing to record: no file is left behind.
TEST(RecordedNetworkMatch, AJoinerThatNeverPlayedLeavesNoFile) {
    VirtualDisplay screen;
    ASSERT_TRUE(screen.started());
    const std::string path = recordingPath("unplayed");
    std::remove(path.c_str());
    uint16_t port = net_program::freePort();
    Program joiner(screen, {"--join", "127.0.0.1:" + std::to_string(port), "--record", path});
    // Its frames run once it knows its identity; Escape then ends it (again if the first one
    // came before the window had the keyboard).
    ASSERT_TRUE(joiner.waitForError("this program's identity", 60)) << joiner.errors();
    int exitCode = -1;
    for (int press = 0; press < 4 && exitCode < 0; ++press) {
        joiner.key("key", "Escape");
        exitCode = joiner.waitForExit(10);
    }
    EXPECT_EQ(exitCode, 0) << joiner.errors();
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // Nor its part file.
    for (const auto& entry : std::filesystem::directory_iterator(DUEL_RUN_DIR))
        EXPECT_NE(entry.path().filename().string().rfind("net-recorded-unplayed", 0), 0u)
            << entry.path();
}

} // namespace
