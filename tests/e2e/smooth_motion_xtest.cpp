// The real program paced on the test clock at several presentation rates, each play in a fresh
// run of this test program: at 60 frames a second the match keeps real time and a tank driving
// straight moves evenly from frame to frame, where 40 frames on a 60 Hz screen move it in jerks;
// a recorded match replays to the same digests at 40, 60 and 144 frames a second.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "input/recorded_match.h"
#include "input/recording.h"
#include "replay/replay_viewer.h"
#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"
#include "tests/support/test_files.h"

namespace {

constexpr const char* RATE = "DUEL_SMOOTH_RATE";
constexpr const char* FILE_PATH = "DUEL_SMOOTH_FILE";
constexpr const char* OUT_PATH = "DUEL_SMOOTH_OUT";

// Tank 2 drives straight ahead from this frame on; the frames measured start once it is well
// under way and the camera has followed it for a while.
constexpr int DRIVE_FROM = 5;
constexpr double MEASURED_FROM_MS = 800, MEASURED_FOR_MS = 1000;
// The real-time play's length in the test clock's seconds.
constexpr int REAL_TIME_SECONDS = 60;
// The recorded match's frames (one step each).
constexpr int RECORDED_STEPS = 700;

// Runs this program again for one child test, with the given variables (NAME=value); false
// when it failed.
bool runChild(const std::string& test, const std::vector<std::string>& variables,
              const std::string& log) {
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return false;
    std::string command;
    for (const std::string& variable : variables) {
        size_t equals = variable.find('=');
        command += variable.substr(0, equals) + "='" + variable.substr(equals + 1) + "' ";
    }
    command += std::string("'") + self +
               "' --gtest_also_run_disabled_tests --gtest_filter=SmoothMotionChild.DISABLED_" +
               test + " > '" + log + "' 2>&1";
    return std::system(command.c_str()) == 0;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Presents at the rate on the test clock: the pacing moves the clock on, nothing else does.
void paceOnTestClock(play::Script& script, const std::string& rate) {
    script.millisecondsPerFrame = 0;
    script.prepare = [rate] { setenv("DUEL_REFRESH_HZ", rate.c_str(), 1); };
}

double clockMs() {
    LARGE_INTEGER count = {};
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) / 1000.0;
}

struct Sample {
    double presentedMs = 0; // when the frame was presented, on the test clock
    double x = 0;           // tank 1 across the screen, pixels
};

std::vector<Sample> readSamples(const std::string& path) {
    std::vector<Sample> samples;
    std::ifstream in(path);
    Sample sample;
    while (in >> sample.presentedMs >> sample.x)
        samples.push_back(sample);
    return samples;
}

// The interquartile range: the spread of the middle half, which one odd frame (a crate knocked
// into view) does not move.
double spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 3 / 4] - values[values.size() / 4];
}

std::vector<double> differences(const std::vector<double>& values) {
    std::vector<double> out;
    for (size_t i = 1; i < values.size(); ++i)
        out.push_back(values[i] - values[i - 1]);
    return out;
}

// Where a screen refreshing at the rate shows tank 1: at each refresh, the newest frame's place.
// The refreshes fall half a period after the frames' own times, so that presents at the same rate
// land one to a refresh.
std::vector<double> shownAtRefreshes(const std::vector<Sample>& frames, double hertz) {
    std::vector<double> shown;
    const double period = 1000.0 / hertz;
    const double start = MEASURED_FROM_MS + period / 2;
    for (double t = start; t < start + MEASURED_FOR_MS; t += period) {
        const Sample* newest = nullptr;
        for (const Sample& frame : frames)
            if (frame.presentedMs <= t)
                newest = &frame;
        if (newest)
            shown.push_back(newest->x);
    }
    return shown;
}

// Where tank 1 stands across the screen to a fraction of a pixel: around the centre of its
// pixels, each pixel weighs as much as it is olive, so that a pixel at the tank's edge counts
// by how much of the tank it shows.
double tank1X(const display_testing::Frame& frame) {
    match_view::Spot coarse = match_view::tank1At(frame);
    double weights = 0, moments = 0;
    for (int y = std::max(0, int(coarse.y) - 45); y < std::min(frame.height, int(coarse.y) + 45); ++y)
        for (int x = std::max(0, int(coarse.x) - 75); x < std::min(frame.width, int(coarse.x) + 75);
             ++x) {
            const uint8_t* p = &frame.rgb[(size_t(y) * frame.width + x) * 3];
            int weight = std::min(p[1] - p[0] - 4, p[1] - p[2] - 15);
            if (weight > 0) {
                weights += weight;
                moments += weight * double(x);
            }
        }
    return weights > 0 ? moments / weights : coarse.x;
}

class SmoothMotion : public testing::Test {
  protected:
    std::string path(const std::string& name) { return (directory.path() / name).string(); }

    std::vector<Sample> drive(const std::string& rate) {
        const std::string out = path("drive" + rate + ".txt");
        EXPECT_TRUE(runChild("Drive", {std::string(RATE) + "=" + rate, std::string(OUT_PATH) + "=" + out},
                             path("drive" + rate + ".log")));
        return readSamples(out);
    }

    TemporaryWorkingDirectory directory;
};

// Tank 2 drives straight ahead and the camera follows it, so tank 1, standing, glides across
// the screen. At 60 frames a second its motion from frame to frame is nearly the same each
// time; 40 frames a second on a screen refreshing 60 times a second show it move, move, stop.
TEST_F(SmoothMotion, ATankDrivingStraightMovesEvenlyAtSixtyFramesASecond) {
    std::vector<Sample> at60 = drive("60");
    std::vector<Sample> at40 = drive("40");
    ASSERT_GT(at60.size(), 60u);
    ASSERT_GT(at40.size(), 40u);
    std::vector<double> motion60 = differences(shownAtRefreshes(at60, 60));
    std::vector<double> motion40 = differences(shownAtRefreshes(at40, 60));
    double spread60 = spread(motion60), spread40 = spread(motion40);
    RecordProperty("spread_60", std::to_string(spread60));
    RecordProperty("spread_40_on_60", std::to_string(spread40));
    std::printf("tank 1 per 60 Hz refresh, interquartile range: at 60 fps %.3f px, at 40 fps %.3f px\n", spread60,
                spread40);
    EXPECT_LT(spread60, spread40 / 3);
    // Both run in real time: the tank covers the same distance in the same time.
    double covered60 = 0, covered40 = 0;
    for (double m : motion60)
        covered60 += m;
    for (double m : motion40)
        covered40 += m;
    EXPECT_NEAR(covered60, covered40, std::fabs(covered40) * 0.1 + 3);
}

// Over 60 s of the clock the program reads, the match takes 2,400 steps at 60 frames a second.
TEST_F(SmoothMotion, SixtyFramesASecondKeepRealTime) {
    const std::string out = path("realtime.txt");
    ASSERT_TRUE(runChild("RealTime", {std::string(OUT_PATH) + "=" + out}, path("realtime.log")));
    double seconds = 0, steps = 0, presents = 0;
    std::ifstream(out) >> seconds >> steps >> presents;
    std::printf("%.0f present periods, %.3f s of the program's clock, %.0f steps\n", presents,
                seconds, steps);
    EXPECT_NEAR(seconds, REAL_TIME_SECONDS, 0.1);
    EXPECT_NEAR(steps, 40 * seconds, 10);
    EXPECT_NEAR(presents, 60 * seconds, 2);
}

// One recorded match, replayed at three presentation rates: every digest met, the same state at
// the end (the game clock left out: frames after the last step still move it on).
TEST_F(SmoothMotion, ARecordedMatchReplaysToTheSameDigestsAtFortySixtyAndOneFortyFour) {
    const std::string recording = path("match.rec");
    ASSERT_TRUE(runChild("Record", {std::string(FILE_PATH) + "=" + recording}, path("record.log")));
    Recording recorded;
    ASSERT_EQ(loadRecording(recording, recorded).error, RecordingError::None);
    ASSERT_GE(recorded.digests.size(), 2u);
    std::vector<std::string> ends;
    for (const char* rate : {"40", "60", "144"}) {
        const std::string out = path(std::string("replay") + rate + ".txt");
        ASSERT_TRUE(runChild("Replay",
                             {std::string(RATE) + "=" + rate, std::string(FILE_PATH) + "=" + recording,
                              std::string(OUT_PATH) + "=" + out},
                             path(std::string("replay") + rate + ".log")))
            << rate;
        uint32_t played = 0, parted = 1;
        std::string digest;
        std::ifstream(out) >> played >> parted >> digest;
        EXPECT_EQ(played, recorded.steps.size()) << rate;
        EXPECT_EQ(parted, 0u) << rate;
        ends.push_back(digest);
    }
    EXPECT_EQ(ends[0], ends[1]);
    EXPECT_EQ(ends[0], ends[2]);
}

} // namespace

// The children. Drive: tank 2 drives ahead, every frame of the measured second captured, its
// presenting time and tank 1's place written out.
TEST(SmoothMotionChild, DISABLED_Drive) {
    const std::string rate = variable(RATE);
    const double hertz = std::atof(rate.c_str());
    ASSERT_GT(hertz, 0);
    const int frames = int(hertz * (MEASURED_FROM_MS + MEASURED_FOR_MS + 300) / 1000);
    play::Script script;
    script.name = "smooth_drive_" + rate;
    script.frames = frames;
    script.audio = play::Audio::Discard;
    paceOnTestClock(script, rate);
    script.inputs.push_back(play::press(DRIVE_FROM, SDL_SCANCODE_W));
    const int firstMeasured = int(hertz * MEASURED_FROM_MS / 1000) - 2;
    for (int present = firstMeasured; present < frames; ++present)
        script.captures.push_back(present);
    // A frame is presented at the clock its frame step started at: the clock after the
    // previous present's pacing.
    std::vector<double> startedAt(frames + 2, 0);
    startedAt[1] = script.startTicks;
    script.onFrame = [&](int present) {
        if (present + 1 < int(startedAt.size()))
            startedAt[present + 1] = clockMs();
    };
    play::Played played = play::play(script);
    ASSERT_EQ(played.exitCode, 0);
    std::ofstream out(variable(OUT_PATH));
    out.precision(10);
    for (const auto& [present, capture] : played.captures)
        out << startedAt[present] - script.startTicks << ' ' << tank1X(capture.backBuffer) << '\n';
}

// RealTime: 60 s of the test clock at 60 frames a second; the steps counted by the game clock.
TEST(SmoothMotionChild, DISABLED_RealTime) {
    play::Script script;
    script.name = "smooth_real_time";
    script.frames = 60 * REAL_TIME_SECONDS;
    script.audio = play::Audio::Discard;
    paceOnTestClock(script, "60");
    script.inputs.push_back(play::press(DRIVE_FROM, SDL_SCANCODE_W));
    // After present n has waited its turn the clock stands n - 1 periods after the first.
    double lastClockMs = 0;
    float gameClockAtLast = 0;
    int periods = 0;
    script.onFrame = [&](int present) {
        if (present == script.frames - 1) {
            lastClockMs = clockMs();
            gameClockAtLast = GameClock;
            periods = present - 1;
        }
    };
    play::Played played = play::play(script);
    ASSERT_EQ(played.exitCode, 0);
    std::ofstream(variable(OUT_PATH)) << (lastClockMs - script.startTicks) / 1000 << ' '
                                      << gameClockAtLast / 25 << ' ' << periods << '\n';
}

// Record: unpaced, one step a frame, tank 2 drives, turns and fires, tank 1 turns its turret.
TEST(SmoothMotionChild, DISABLED_Record) {
    RecordingWriter writer(variable(FILE_PATH));
    ASSERT_TRUE(writer.ok());
    RecordingDriver recorder(writer, RECORDING_DIGEST_EVERY);
    setMatchDriver(&recorder);
    play::Script script;
    script.name = "smooth_record";
    script.frames = RECORDED_STEPS;
    script.audio = play::Audio::Discard;
    play::hold(script.inputs, SDL_SCANCODE_W, 5, 400);
    play::hold(script.inputs, SDL_SCANCODE_A, 100, 160);
    play::hold(script.inputs, SDL_SCANCODE_LCTRL, 50, 300);
    play::hold(script.inputs, SDL_SCANCODE_KP_7, 200, 320);
    play::hold(script.inputs, SDL_SCANCODE_UP, 350, 600);
    play::Played played = play::play(script);
    setMatchDriver(nullptr);
    ASSERT_TRUE(recorder.finish());
    ASSERT_EQ(played.exitCode, 0);
}

// Replay: the recording played at the rate on the test clock until it ends by itself.
TEST(SmoothMotionChild, DISABLED_Replay) {
    Recording recording;
    ASSERT_EQ(loadRecording(variable(FILE_PATH), recording).error, RecordingError::None);
    ReplayViewer replay(recording);
    setMatchDriver(&replay);
    play::Script script;
    script.name = "smooth_replay_" + variable(RATE);
    script.audio = play::Audio::Discard;
    script.overrunFrames = 20000;
    paceOnTestClock(script, variable(RATE));
    play::Played played = play::play(script);
    setMatchDriver(nullptr);
    ASSERT_EQ(played.exitCode, 0);
    std::ofstream(variable(OUT_PATH)) << replay.position() << ' ' << replay.seekable().partedAt()
                                      << ' ' << std::hex << setUpDigest() << '\n';
}
