// The replay's menu exports a video: the real program replays a scripted match from
// `duel --menu --replay`; by keys alone, Space and Home pause it at its start, F10 opens the
// menu, "video" its screen; "the whole recording" and then "the part between marks" each write
// a video into the videos folder, named after the recording, which ffprobe reads with the
// length of what it holds. Behind the closed menu a notice follows the export; the panel's
// note says where the file went.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/app_state.h"
#include "input/recording.h"
#include "replay/seekable_replay.h"
#include "tests/support/export_run.h"
#include "tests/support/match_stage.h"
#include "tests/support/menu_program.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_match.h"

namespace {

using namespace menu_program;
namespace fs = std::filesystem;

constexpr int STEPS = 800;
constexpr double STEP_SECONDS = 0.025;
constexpr const char* RECORDING = "2026-12-20_10-00-00_local_1-0.rec";
constexpr int MATCH_MENU_ROWS = 6; // resume, video, next round, settings, title, quit
constexpr int VIDEO_ROWS = 5;      // whole, from, to, the part, back
constexpr int PART_ROW = 3;
constexpr int EXPORT_SECONDS = 240; // 20 s of match at a fraction of real time on a loaded box

// The scripted match recorded by a child of this test.
bool recordInChild(const fs::path& recording) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return false;
    std::string command = "DUEL_VIDEO_MENU_FILE='" + recording.string() + "' '" + self +
                          "' --gtest_also_run_disabled_tests "
                          "--gtest_filter=MenuVideoChild.DISABLED_Record > '" +
                          recording.string() + ".log' 2>&1";
    bool made = std::system(command.c_str()) == 0;
    fs::remove(recording.string() + ".log");
    return made;
}

// The first mark after the start, as the viewer finds it: the part's end at the start.
uint32_t firstMarkAfterStart(const std::string& path) {
    Recording recording;
    if (loadRecording(path, recording).error != RecordingError::None)
        return 0;
    // The stage works in a folder of its own; the test's pictures go where it started.
    const fs::path started = fs::current_path();
    MatchStage& stage = matchStage();
    fs::current_path(started);
    SeekableReplay replay(recording);
    if (!replay.open(&stage.device))
        return 0;
    for (const ReplayMark& mark : replay.marks())
        if (mark.step > 0 && mark.step < replay.end())
            return mark.step;
    return replay.end();
}

// Waits for a finished video (no part file beside it) of this name in the folder.
bool waitForVideo(const fs::path& file, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(file))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

bool waitForNotice(int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (noticeLetters(screenshot(picturePath("menu_video_notice")), 372, 600) > 30)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

int framesOf(const fs::path& file) {
    return std::atoi(program_run::output("ffprobe -v error -count_frames -select_streams v:0 "
                                         "-show_entries stream=nb_read_frames -of "
                                         "default=noprint_wrappers=1:nokey=1 '" +
                                         file.string() + "'")
                         .c_str());
}

void expectVideo(const fs::path& file, int steps) {
    SCOPED_TRACE(file.string());
    EXPECT_EQ(export_run::probe(file.string(), "v", "codec_name"), "h264");
    EXPECT_EQ(export_run::probe(file.string(), "v", "r_frame_rate"), "40/1");
    EXPECT_EQ(export_run::probe(file.string(), "a", "codec_name"), "aac");
    EXPECT_NEAR(framesOf(file), steps, 1);
}

TEST(MenuVideoExport, TheReplaysMenuExportsTheWholeRecordingAndThePartBetweenMarks) {
    TestHome home;
    fs::create_directories(home.recordings());
    const fs::path recording = home.recordings() / RECORDING;
    ASSERT_TRUE(recordInChild(recording)) << "the recording could not be made";
    const uint32_t partEnd = firstMarkAfterStart(recording.string());
    ASSERT_GT(partEnd, 0u);
    // The videos go to the data home's videos folder when no videos folder is named.
    unsetenv("XDG_VIDEOS_DIR");
    const fs::path videos = home.path() / ".local/share/duel/videos";

    MenuProgram program(home, {"--menu", "--replay", recording.string()},
                        picturePath("menu_video_stderr.txt"));
    ASSERT_TRUE(program.waitForMatch(60));
    program.key("space");
    program.key("Home");
    program.key("F10");
    ASSERT_TRUE(program.waitForRows(MATCH_MENU_ROWS, 30, picturePath("menu_video_match_menu")));
    program.chooseByKeys(1);
    ASSERT_TRUE(program.waitForRows(VIDEO_ROWS, 30, picturePath("menu_video_screen")));

    program.key("Return");
    // Behind the closed menu the paused replay says what the export does.
    program.key("Escape");
    program.key("Escape");
    EXPECT_TRUE(waitForNotice(30));
    const fs::path whole = videos / "2026-12-20_10-00-00_local_1-0.mp4";
    ASSERT_TRUE(waitForVideo(whole, EXPORT_SECONDS)) << "no video in " << videos;
    expectVideo(whole, STEPS);

    program.key("F10");
    ASSERT_TRUE(program.waitForRows(MATCH_MENU_ROWS, 30));
    program.chooseByKeys(1);
    ASSERT_TRUE(program.waitForRows(VIDEO_ROWS, 30));
    program.chooseByKeys(PART_ROW);
    char partName[96];
    std::snprintf(partName, sizeof partName, "2026-12-20_10-00-00_local_1-0_0m00s-%um%02us.mp4",
                  unsigned(partEnd * STEP_SECONDS) / 60, unsigned(partEnd * STEP_SECONDS) % 60);
    const fs::path part = videos / partName;
    ASSERT_TRUE(waitForVideo(part, EXPORT_SECONDS)) << "no video " << part;
    expectVideo(part, static_cast<int>(partEnd));
    // Shown where it went, on the video screen's note (looked at in the picture).
    EXPECT_TRUE(program.waitForRows(VIDEO_ROWS, 30, picturePath("menu_video_written")));
    for (const fs::directory_entry& entry : fs::directory_iterator(videos))
        EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos)
            << "left behind: " << entry.path();

    program.key("Escape");
    program.key("Escape");
    program.key("Escape");
}

// A videos folder that cannot be made is said on the screen and the terminal; nothing runs.
TEST(MenuVideoExport, AVideosFolderThatCannotBeMadeIsSaid) {
    TestHome home;
    fs::create_directories(home.recordings());
    const fs::path recording = home.recordings() / RECORDING;
    ASSERT_TRUE(recordInChild(recording));
    const fs::path blocked = home.path() / "file";
    std::ofstream(blocked) << "not a folder";
    setenv("XDG_VIDEOS_DIR", (blocked / "videos").c_str(), 1);
    const std::string errors = (home.path() / "stderr").string();
    MenuProgram program(home, {"--menu", "--replay", recording.string()}, errors);
    unsetenv("XDG_VIDEOS_DIR");
    ASSERT_TRUE(program.waitForMatch(60));
    program.key("space");
    program.key("F10");
    ASSERT_TRUE(program.waitForRows(MATCH_MENU_ROWS, 30));
    program.chooseByKeys(1);
    ASSERT_TRUE(program.waitForRows(VIDEO_ROWS, 30));
    program.key("Return");
    EXPECT_TRUE(program.waitForRows(VIDEO_ROWS, 30, picturePath("menu_video_no_folder")));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::string said;
    while (said.find("cannot be made") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::ifstream in(errors);
        said.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(said.find("the videos folder '" + (blocked / "videos").string() + "' cannot be made"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("exporting the video"), std::string::npos) << said;
    program.key("Escape");
    program.key("Escape");
}

TEST(MenuVideoChild, DISABLED_Record) {
    EXPECT_TRUE(recordScriptedMatch(std::getenv("DUEL_VIDEO_MENU_FILE"), STEPS, 256));
}

} // namespace
