// What the recorded match's drivers tell the player on screen: a recording that could not be
// written further is said once, for a few seconds; a replay of a recording without its end
// says that it plays what there is, for a few seconds, and then shows where it is.
#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"
#include "game/game_world.h"
#include "game/match_scene.h"
#include "input/recorded_match.h"
#include "input/recording.h"
#include "platform/crt_rand.h"
#include "platform/testing_win32.h"
#include "replay/replay_viewer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/match_stage.h"
#include "tests/support/recording_sound.h"

namespace {

std::string shown(MatchDriver& driver) {
    const char* text = driver.notice();
    return text ? text : "";
}

// A frame step of 25 ms of game time and of the test clock.
HRESULT frame(MatchDriver& driver) {
    GameClock += 25;
    testing_win32::advanceClock(25);
    return driver.runFrame(&matchStage().device);
}

class RecordedNotices : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        matchStage();
        fillWithRecordingSounds(gameWorld);
    }
    void SetUp() override { testing_win32::setClock(1000); }
    void TearDown() override { testing_win32::useSystemClock(); }
};

TEST_F(RecordedNotices, AFullDiskIsShownOnceAndTheMatchPlaysOn) {
    const std::string path = (matchStage().directory.path() / "full.rec").string();
    RecordingWriter writer(path, 0);
    ASSERT_TRUE(writer.ok());
    RecordingDriver driver(writer, RECORDING_DIGEST_EVERY);
    {
        FileSizeLimit limit(2000);
        int frames = 0;
        while (frames++ < 2000) {
            ASSERT_EQ(frame(driver), S_OK);
            if (writer.writeFailed())
                break;
            EXPECT_EQ(shown(driver), "");
        }
        ASSERT_TRUE(writer.writeFailed()) << "the limit was never reached";
        std::string notice = shown(driver);
        EXPECT_NE(notice.find("disk"), std::string::npos) << notice;
        int shownFor = 0;
        for (int i = 0; i < 2000; ++i) {
            EXPECT_EQ(frame(driver), S_OK) << "the match goes on";
            if (shown(driver).empty())
                break;
            ++shownFor;
        }
        EXPECT_EQ(shownFor + 1, int(RECORDING_NOTICE_MS / 25)) << "frames of 25 ms it was shown";
        for (int i = 0; i < 400; ++i) {
            frame(driver);
            EXPECT_EQ(shown(driver), "") << "shown again";
        }
        EXPECT_FALSE(driver.finish());
    }
    Recording read;
    ASSERT_EQ(loadRecording(path, read).error, RecordingError::None);
    EXPECT_TRUE(read.endMissing);
    EXPECT_EQ(read.steps.size(), writer.stepsKept());
}

TEST_F(RecordedNotices, AReplayOfARecordingWithoutItsEndSaysSo) {
    Recording recording;
    recording.seed = 5;
    crt::srand(recording.seed);
    recording.startDigest = setUpDigest();
    recording.endMissing = true;
    for (int i = 0; i < 100; ++i) {
        StepInput step;
        step.clock = GameClock + 25.0f * (i + 1);
        recording.steps.push_back(step);
    }
    ReplayViewer replay(recording);
    frame(replay);
    // "Záznam je neúplný" in code page 1250, for the first seconds.
    EXPECT_NE(shown(replay).find("ne\xfapln\xfd"), std::string::npos) << shown(replay);
    for (uint32_t i = 0; i < RECORDING_NOTICE_MS / 25; ++i)
        frame(replay);
    // "Přehrávání", where the replay stands.
    EXPECT_EQ(shown(replay).find("P\xf8\x65hr\xe1v\xe1n\xed"), 0u) << shown(replay);
}

} // namespace
