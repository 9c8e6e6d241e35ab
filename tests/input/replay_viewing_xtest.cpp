// Watching a replay in the program: Right and Left double and halve the speed, Space pauses,
// the overlay says so beside where the replay stands; where a digest of the recording is not met
// the replay stops and says from which step. The recording is made in a child process on the set-up
// match (nothing drawn), with one digest changed; the program here plays it back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "app/app_state.h"
#include "input/match_step.h"
#include "input/recorded_match.h"
#include "platform/win32.h"
#include "replay/replay_viewer.h"
#include "tests/support/match_stage.h"
#include "tests/support/play_checks.h"
#include "tests/support/play_harness.h"
#include "tests/support/recording_edit.h"

namespace {

constexpr int STEPS = 700;
constexpr uint32_t CHANGED_DIGEST = 520; // the replay parts after this many steps
// The viewer's keys, by frame: x2, x4, back to x2, pause, go on.
constexpr int FASTER = 100, FASTEST = 130, SLOWER = 160, PAUSE = 190, RESUME = 230, END = 400;
// Where the driver's notice is drawn: the top of the screen, right of the control panel.
constexpr play::Region NOTICE = {390, 10, 780, 45};

TEST(ReplayChild, DISABLED_Record) {
    MatchStage& stage = matchStage();
    RecordingWriter writer(std::getenv("DUEL_REPLAY_FILE"));
    ASSERT_TRUE(writer.ok());
    RecordingDriver driver(writer, 20);
    // Tank 2 drives round in circles, so that every step shows.
    KeyTable['W'] = 1;
    KeyTable['A'] = 1;
    for (int step = 0; step < STEPS; ++step) {
        GameClock += 25;
        driver.runFrame(&stage.device);
    }
    ASSERT_TRUE(writer.finish());
}

struct Watched {
    int played;
    int speed;
    bool paused;
};

class ReplayViewing : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Beside the frames the play keeps.
        std::string file = std::filesystem::absolute("replay_viewing.rec").string();
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        std::string command = "DUEL_REPLAY_FILE='" + file + "' '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=ReplayChild.DISABLED_Record > '" +
                              file + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(loadRecording(file, recording).error, RecordingError::None);
        for (RecordedDigest& digest : recording.digests)
            if (digest.steps == CHANGED_DIGEST)
                digest.digest ^= 1;
        writeRecording(file, recording);
        ASSERT_EQ(loadRecording(file, recording).error, RecordingError::None);

        static ReplayViewer viewer(recording);
        setMatchDriver(&viewer);
        play::Script script;
        script.name = "replay_viewing";
        script.frames = END;
        script.audio = play::Audio::Discard;
        for (auto [key, frame] : {std::pair{SDL_SCANCODE_RIGHT, FASTER},
                                  {SDL_SCANCODE_RIGHT, FASTEST},
                                  {SDL_SCANCODE_LEFT, SLOWER},
                                  {SDL_SCANCODE_SPACE, PAUSE},
                                  {SDL_SCANCODE_SPACE, RESUME}})
            play::hold(script.inputs, key, frame, frame + 3);
        script.captures = {FASTER - 2, FASTER + 2, FASTEST + 2, PAUSE + 2,
                           PAUSE + 20, END - 40,   END - 2};
        script.onFrame = [](int present) {
            watched[present] = {static_cast<int>(viewer.position()), viewer.speedQuarters() / 4,
                                viewer.paused()};
        };
        played = play::play(script);
        setMatchDriver(nullptr);
        partedAt = viewer.seekable().partedAt();
    }

    static int stepsIn(int present) {
        return watched[present].played - watched[present - 1].played;
    }

    static inline Recording recording;
    static inline std::map<int, Watched> watched;
    static inline play::Played played;
    static inline uint32_t partedAt = 0;
};

TEST_F(ReplayViewing, TheViewersKeysSetTheStepsPerFrame) {
    const struct {
        int present;
        int steps;
    } expected[] = {
        {FASTER - 5, 1}, {FASTER + 5, 2}, {FASTEST + 5, 4}, {SLOWER + 5, 2},
        {PAUSE + 5, 0},  {PAUSE + 30, 0}, {RESUME + 5, 2},
    };
    for (const auto& e : expected)
        EXPECT_EQ(stepsIn(e.present), e.steps) << "present " << e.present;
}

TEST_F(ReplayViewing, TheOverlaySaysTheSpeedAndThePause) {
    auto red = play::near({240, 0, 0}, 10);
    for (int present : {FASTER - 2, FASTER + 2, FASTEST + 2, PAUSE + 2})
        EXPECT_GE(play::countPixels(played.frame(present), NOTICE, red), 40) << present;
    // The "x2" and "x4" differ; the paused picture holds still.
    EXPECT_GT(play::countChanged(played.frame(FASTER + 2), played.frame(FASTEST + 2), NOTICE), 0);
    EXPECT_EQ(
        play::countChanged(played.frame(PAUSE + 2), played.frame(PAUSE + 20), {0, 0, 800, 600}), 0);
}

TEST_F(ReplayViewing, AReplayThatPartsFromItsRecordingStopsThereAndSaysSo) {
    EXPECT_EQ(partedAt, CHANGED_DIGEST);
    EXPECT_EQ(watched[END - 2].played, static_cast<int>(CHANGED_DIGEST));
    EXPECT_FALSE(played.overran) << "the program ended at Escape, not by itself";
    const play::Region arena = {0, 170, 800, 600};
    EXPECT_EQ(play::countChanged(played.frame(END - 40), played.frame(END - 2), arena), 0);
    auto red = play::near({240, 0, 0}, 10);
    EXPECT_GE(play::countPixels(played.frame(END - 2), NOTICE, red), 80);
}

} // namespace
