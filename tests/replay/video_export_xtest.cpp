// The video export of the real program, run without a display: a recording of a quiet match
// in which tank 2 fires once becomes a video that ffprobe reads with the length, size, frame
// rate and streams asked for (MP4, WebM, a part of the match as MKV); a frame decoded from
// it matches the game's own picture of that step, played here through the replay viewer;
// and the shot is heard in the sound at its step, after silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "input/match_step.h"
#include "input/recorded_match.h"
#include "input/recording.h"
#include "platform/win32.h"
#include "replay/replay_viewer.h"
#include "replay/timeline_bar.h"
#include "tests/support/export_run.h"
#include "tests/support/match_stage.h"
#include "tests/support/play_harness.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_shot.h"
#include "tests/support/test_files.h"

namespace {

constexpr int STEPS = 400;
// The step whose input fires tank 2's gun (from 0): the shot starts at its end, 2.5 s in.
constexpr int SHOT_STEP = 100;
// The step whose picture is compared: the shell in flight and its smoke.
constexpr int COMPARED_STEP = 118;
constexpr double STEP_SECONDS = 0.025;

std::string folder;
std::string recordingPath;

std::string file(const char* name) {
    return folder + "/" + name;
}

struct Format {
    const char* name;
    std::vector<std::string> options;
    const char* videoCodec;
    const char* audioCodec;
    int width, height;
    double seconds;
};

void PrintTo(const Format& format, std::ostream* out) {
    *out << format.name;
}

const Format FORMATS[] = {
    {"whole.mp4", {}, "h264", "aac", 800, 600, STEPS* STEP_SECONDS},
    {"whole.webm", {"--size", "1280x720"}, "vp9", "opus", 1280, 720, STEPS* STEP_SECONDS},
    {"part.mkv",
     {"--size", "640x480", "--from", "2", "--to", "0:06.5"},
     "vp9",
     "opus",
     640,
     480,
     4.5},
};

// The recording made in a child of this test and exported in every format, once for all the
// tests; each export's result by its file name.
const std::map<std::string, export_run::Result>& exports() {
    static std::map<std::string, export_run::Result> results;
    if (!results.empty())
        return results;
    folder = std::filesystem::absolute("video_export").string();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    recordingPath = file("shot.rec");
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return results;
    std::string command = "DUEL_EXPORT_FILE='" + recordingPath + "' '" + self +
                          "' --gtest_also_run_disabled_tests "
                          "--gtest_filter=ExportChild.DISABLED_Record > '" +
                          recordingPath + ".log' 2>&1";
    if (std::system(command.c_str()) != 0)
        return results;
    for (const Format& format : FORMATS)
        results[format.name] =
            export_run::exportVideo(recordingPath, file(format.name), format.options);
    return results;
}

class VideoExport : public testing::TestWithParam<Format> {};

TEST_P(VideoExport, FfprobeReadsTheLengthSizeRateAndBothStreams) {
    const Format& format = GetParam();
    ASSERT_EQ(exports().count(format.name), 1u) << "the recording could not be made";
    const export_run::Result& result = exports().at(format.name);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    std::string path = file(format.name);
    EXPECT_EQ(export_run::probe(path, "v", "codec_name"), format.videoCodec);
    EXPECT_EQ(export_run::probe(path, "v", "width"), std::to_string(format.width));
    EXPECT_EQ(export_run::probe(path, "v", "height"), std::to_string(format.height));
    EXPECT_EQ(export_run::probe(path, "v", "r_frame_rate"), "40/1");
    EXPECT_EQ(export_run::probe(path, "a", "codec_name"), format.audioCodec);
    // The length of the container, whose video carries every frame.
    std::string length = program_run::output(
        "ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 '" +
        path + "'");
    EXPECT_NEAR(std::atof(length.c_str()), format.seconds, STEP_SECONDS + 1e-3) << length;
    std::string frames = program_run::output("ffprobe -v error -count_frames -select_streams v:0 "
                                             "-show_entries stream=nb_read_frames -of "
                                             "default=noprint_wrappers=1:nokey=1 '" +
                                             path + "'");
    EXPECT_NEAR(std::atoi(frames.c_str()), format.seconds / STEP_SECONDS, 1) << frames;
    for (const std::string& name : export_run::filesIn(folder))
        EXPECT_EQ(name.find(".part-"), std::string::npos) << "left behind: " << name;
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoExport, testing::ValuesIn(FORMATS));

// How far apart two pictures are: the share of pixels where a channel differs by more than a
// quarter, outside the statistics lines (whose numbers are the machine's and the renderer's)
// and the replay viewer's notice and timeline, which the video leaves out.
double differingShare(const display_testing::Frame& a, const display_testing::Frame& b) {
    int differing = 0, counted = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (x >= 60 && x < 420 && y >= 100 && y < 170)
                continue;
            if ((x >= 390 && y < 45) || y >= timeline::TOP)
                continue;
            uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            int most = 0;
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF)));
            differing += most > 64;
            ++counted;
        }
    return double(differing) / counted;
}

display_testing::Frame decodedFrame(const std::string& video, int step, const char* name) {
    // Frame k of the video is the match after k + 1 steps.
    char at[32];
    std::snprintf(at, sizeof at, "%.4f", (step - 1) * STEP_SECONDS);
    std::string png = file(name);
    program_run::output("ffmpeg -v error -y -i '" + video + "' -ss " + at + " -frames:v 1 '" + png +
                        "'");
    return readPng(png);
}

TEST(VideoExportPicture, ADecodedFrameMatchesTheGamesOwnPictureOfThatStep) {
    ASSERT_EQ(exports().at("whole.mp4").exitCode, 0);
    Recording recording;
    ASSERT_EQ(loadRecording(recordingPath, recording).error, RecordingError::None);
    static ReplayViewer viewer(recording);
    setMatchDriver(&viewer);
    play::Script script;
    script.name = "video_export";
    script.frames = COMPARED_STEP + 2;
    script.audio = play::Audio::Discard;
    script.captures = {SHOT_STEP - 20, COMPARED_STEP};
    play::Played played = play::play(script);
    setMatchDriver(nullptr);
    const display_testing::Frame& game = played.frame(COMPARED_STEP);
    ASSERT_EQ(game.width, 800);

    display_testing::Frame same = decodedFrame(file("whole.mp4"), COMPARED_STEP, "same.png");
    display_testing::Frame earlier = decodedFrame(file("whole.mp4"), SHOT_STEP - 20, "earlier.png");
    ASSERT_EQ(same.width, 800);
    double sameShare = differingShare(game, same);
    std::printf("differing pixels: %.3f%% of the same step, %.3f%% of the quiet step before\n",
                sameShare * 100, differingShare(game, earlier) * 100);
    EXPECT_LT(sameShare, 0.005);
    EXPECT_GT(differingShare(game, earlier), sameShare * 4) << "the pictures tell no step apart";
    // And the video's quiet step is the game's quiet step.
    EXPECT_LT(differingShare(played.frame(SHOT_STEP - 20), earlier), 0.005);
}

TEST(VideoExportSound, TheShotIsHeardAtItsStepAfterSilence) {
    ASSERT_EQ(exports().at("whole.mp4").exitCode, 0);
    std::vector<float> sound = export_run::decodedSound(file("whole.mp4"));
    ASSERT_GE(sound.size(), size_t(STEPS * 1200 * 9 / 10));
    auto loudest = [&](double from, double to) {
        float most = 0;
        for (size_t i = size_t(from * 48000); i < size_t(to * 48000) && i < sound.size(); ++i)
            most = std::max(most, std::fabs(sound[i]));
        return most;
    };
    double shot = SHOT_STEP * STEP_SECONDS;
    std::printf("loudest before the shot %.4f, in its first 50 ms %.4f\n",
                loudest(0, shot - STEP_SECONDS), loudest(shot - STEP_SECONDS, shot + 0.05));
    EXPECT_LT(loudest(0, shot - STEP_SECONDS), 0.01) << "sound before the shot";
    EXPECT_GT(loudest(shot - STEP_SECONDS, shot + 0.05), 0.1) << "the shot is not heard there";
}

// Tank 2 stands and fires once; nothing else moves.
TEST(ExportChild, DISABLED_Record) {
    MatchStage& stage = matchStage();
    MatchStage::releaseAllKeys();
    RecordingWriter writer(std::getenv("DUEL_EXPORT_FILE"));
    ASSERT_TRUE(writer.ok());
    RecordingDriver driver(writer, 20);
    for (int step = 0; step < STEPS; ++step) {
        KeyTable[VK_CONTROL] = step == SHOT_STEP;
        GameClock += 25;
        driver.runFrame(&stage.device);
    }
    ASSERT_TRUE(writer.finish());
}

} // namespace
