// The replay viewer's keys in the program, frame by frame: Right and Left tapped step through
// the speeds ×¼ to ×8, Left held rewinds a step a frame, Space pauses, `.` and `,` step one on
// and one back while paused, Home and End go to the start and the end, Page Down and Page Up
// (and a pad's shoulders) to the next and previous mark. The recording is a scripted match made in
// a child of this test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "game/game_world.h"
#include "input/match_step.h"
#include "input/recording.h"
#include "platform/testing_pads.h"
#include "replay/replay_viewer.h"
#include "tests/support/play_harness.h"
#include "tests/support/scripted_match.h"

namespace {

// STEPS is the length of the recorded match, END the number of frames the viewer is run for.
constexpr int STEPS = 1500;
constexpr int END = 365;
// The pad plugged in for its shoulders.
int pad = -1;

// What the viewer reported at one present. The speed is kept in quarters, so 4 is ×1, 8 is ×2 and
// 1 is ×¼.
struct Watched {
    int position = 0;
    int quarters = 0;
    bool paused = false;
};

// The sounds the match asked to play, counted by the present that was being made.
int present = 0;
std::map<int, int> soundsIn;
// A sound is asked for before its frame is presented, while present still holds the number of the
// frame before, hence the + 1.
bool countSound(int) {
    ++soundsIn[present + 1];
    return true;
}

// The script is played once, in SetUpTestSuite, and the tests only read what it left in the static
// members. They share one timeline, so moving a key press also changes what the windows after it
// see.
class ReplayControls : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string file = std::filesystem::absolute("replay_controls.rec").string();
        char self[4096] = {};
        // readlink writes no terminating null; the zeroed buffer and the size less one provide it.
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        // Runs this same executable with only the disabled recording test and hands it the file
        // name through the environment. The exit status must be 0, so a failed expectation in the
        // child ends the set-up here.
        std::string command = "DUEL_CONTROLS_FILE='" + file + "' '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=ControlsChild.DISABLED_Record > '" +
                              file + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(loadRecording(file, recording).error, RecordingError::None);

        // Being static, the viewer can be used by the onFrame lambda, which captures nothing, and
        // it is built only after the recording has been loaded.
        static ReplayViewer viewer(recording);
        setMatchDriver(&viewer);
        play::Script script;
        script.name = "replay_controls";
        script.frames = END;
        script.audio = play::Audio::Discard;
        // Over the first six taps the speed in quarters goes from 4 to 8, 4, 2, 1, 2 and 4. Space
        // at 200 pauses, so the single steps and seeks that follow are not mixed with playing.
        const std::pair<SDL_Scancode, int> taps[] = {
            {SDL_SCANCODE_RIGHT, 20},     {SDL_SCANCODE_LEFT, 40},    {SDL_SCANCODE_LEFT, 60},
            {SDL_SCANCODE_LEFT, 80},      {SDL_SCANCODE_RIGHT, 110},  {SDL_SCANCODE_RIGHT, 120},
            {SDL_SCANCODE_SPACE, 200},    {SDL_SCANCODE_PERIOD, 220}, {SDL_SCANCODE_COMMA, 240},
            {SDL_SCANCODE_COMMA, 250},    {SDL_SCANCODE_HOME, 270},   {SDL_SCANCODE_PAGEDOWN, 290},
            {SDL_SCANCODE_PAGEDOWN, 300}, {SDL_SCANCODE_PAGEUP, 310}, {SDL_SCANCODE_END, 330},
        };
        for (auto [key, frame] : taps)
            play::hold(script.inputs, key, frame, frame + 3);
        // Forty frames make this a hold, where a tap lasts three.
        play::hold(script.inputs, SDL_SCANCODE_LEFT, 140, 180);
        script.prepare = [] { pad = testing_pads::plugIn(); };
        for (int frame : {340, 350}) {
            // Each press lasts three frames, like a key tap. The lambda runs long after this loop,
            // so it keeps its own copy of down.
            for (auto [at, down] : {std::pair{frame, true}, {frame + 3, false}})
                script.inputs.push_back({at, false, [down = down](HWND) {
                                             testing_pads::setButton(
                                                 pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, down);
                                         }});
        }
        script.onFrame = [](int shown) {
            present = shown;
            watched[shown] = {int(viewer.position()), viewer.speedQuarters(), viewer.paused()};
        };
        soundGate = countSound;
        played = play::play(script);
        // The gate and the driver are set globally, so both are taken off again once the run is
        // over.
        soundGate = nullptr;
        setMatchDriver(nullptr);
        marks = viewer.seekable().marks();
        end = int(viewer.seekable().end());
    }

    // Covers the presents from a up to but not including b. Asking count first keeps the lookup
    // from adding entries to the map.
    static int soundsBetween(int a, int b) {
        int sounds = 0;
        for (int p = a; p < b; ++p)
            sounds += soundsIn.count(p) ? soundsIn[p] : 0;
        return sounds;
    }

    // Steps played from present a to present b.
    static int stepsBetween(int a, int b) { return watched[b].position - watched[a].position; }

    static inline Recording recording;
    static inline std::map<int, Watched> watched;
    static inline play::Played played;
    static inline std::vector<ReplayMark> marks;
    static inline int end = 0;
};

TEST_F(ReplayControls, RightAndLeftTappedStepThroughTheSpeeds) {
    // The windows after a tap begin once its three frames are over. Steps are presents * quarters
    // / 4: 8 presents at 2 quarters give 4 steps, and 16 at 1 quarter also give 4.
    const struct {
        int from, to, steps, quarters;
    } spans[] = {
        {5, 15, 10, 4},  // ×1
        {25, 35, 20, 8}, // ×2 after Right
        {45, 55, 10, 4}, // ×1 after Left tapped
        {65, 73, 4, 2},  // ×½
        {85, 101, 4, 1}, // ×¼
        {125, 135, 10, 4},
    };
    for (const auto& s : spans) {
        EXPECT_EQ(stepsBetween(s.from, s.to), s.steps) << "presents " << s.from << "-" << s.to;
        EXPECT_EQ(watched[s.to].quarters, s.quarters) << "present " << s.to;
    }
}

TEST_F(ReplayControls, SoundsPlayAtOneTimesAndSlowerOnly) {
    // These stretches are ×1 from the start, then ×1, ×½ and ×¼ after the first Left, then ×1
    // again after the last Right.
    int atNormalAndSlower = soundsBetween(1, 20) + soundsBetween(44, 110) + soundsBetween(124, 140);
    EXPECT_GT(atNormalAndSlower, 0) << "the match played no sound at x1 and slower";
    EXPECT_EQ(soundsBetween(21, 43), 0) << "sounds at x2";
    EXPECT_EQ(soundsBetween(150, 180), 0) << "sounds while rewinding";
    EXPECT_EQ(soundsBetween(270, 335), 0) << "sounds of the seeks to the start, marks and end";
}

TEST_F(ReplayControls, LeftHeldRewindsAStepAFrameAndLeavesTheSpeed) {
    // Left goes down at 140; between 145 and 147 it does not yet count as held and the match
    // advances, while by 155 it rewinds.
    EXPECT_EQ(stepsBetween(145, 147), 2) << "a short hold still plays on";
    EXPECT_EQ(stepsBetween(155, 175), -20);
    // Letting go after a hold must not count as a tap, which would have left the speed at 2
    // quarters.
    EXPECT_EQ(watched[185].quarters, 4);
    EXPECT_EQ(stepsBetween(185, 195), 10);
}

TEST_F(ReplayControls, WhilePausedThePeriodAndTheCommaStepOnAndBack) {
    EXPECT_TRUE(watched[205].paused);
    EXPECT_EQ(stepsBetween(205, 215), 0);
    // The key is down for three frames yet gives one step; the two commas likewise give -2 in all.
    EXPECT_EQ(stepsBetween(215, 225), 1);
    EXPECT_EQ(stepsBetween(225, 260), -2);
}

TEST_F(ReplayControls, HomeEndAndThePageKeysGoToTheStartTheEndAndTheMarks) {
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(watched[275].position, 0);
    EXPECT_EQ(watched[295].position, int(marks[0].step));
    EXPECT_EQ(watched[305].position, int(marks[1].step));
    // Page Up on the second mark goes to the first instead of staying where it is.
    EXPECT_EQ(watched[315].position, int(marks[0].step));
    EXPECT_EQ(watched[335].position, end);
    EXPECT_TRUE(watched[335].paused) << "the end waits there";
    ASSERT_GE(pad, 0) << "no virtual pad";
    // From the end, the shoulder press at 340 reaches the last mark and the one at 350 the mark
    // before it.
    EXPECT_EQ(watched[345].position, int(marks[marks.size() - 1].step)) << "a pad's shoulder";
    EXPECT_EQ(watched[355].position, int(marks[marks.size() - 2].step));
    EXPECT_EQ(played.exitCode, 0);
}

// Disabled, so an ordinary run skips it. The command in SetUpTestSuite turns it on and sets
// DUEL_CONTROLS_FILE, without which getenv returns null.
TEST(ControlsChild, DISABLED_Record) {
    EXPECT_TRUE(recordScriptedMatch(std::getenv("DUEL_CONTROLS_FILE"), STEPS, 256));
}

} // namespace
