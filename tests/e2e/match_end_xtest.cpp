// A match of first to three in the real program, on a virtual display the size of its picture:
// the computer in tank 2 wrecks tank 1, which stands, three times (Return after each of the
// first two wrecks); after the third the match-end screen names tank 2 and the score 3 : 0,
// and Return starts a new match with no score shown. The recording holds the match length and
// replays to the same end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "input/match_state.h"
#include "input/match_step.h"
#include "input/recording.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "tests/e2e/match_view.h"
#include "tests/support/match_stage.h"
#include "tests/support/play_harness.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_shot.h"

namespace {

using namespace match_view;
using program_run::output;

// The end screen's lines in the middle of the arena; the wreck's notice beside tank 1's gauge;
// the score lines at the bottom (tank 2's on the left).
constexpr Region END_LINES = {150, 205, 660, 365};
constexpr Region TANK1_WRECK_NOTICE = {570, 490, 720, 530};
constexpr Region LEFT_SCORE = {165, 565, 300, 600};
constexpr Region RIGHT_SCORE = {550, 565, 645, 600};

// The notices' red (their yellow shows only as a thin edge).
auto noticeRed = play::near({240, 0, 0}, 24);
auto scoreGreen = play::near({0, 240, 0}, 40);

void wait(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string shotPath(const std::string& name) {
    return play::outputDirectory() + "/" + name + ".png";
}

bool showsNotice(const display_testing::Frame& frame, Region region, int pixels) {
    return frame.width == 800 && play::countPixels(frame, region, noticeRed) >= pixels;
}

bool showsEndScreen(const display_testing::Frame& frame) {
    return showsNotice(frame, END_LINES, 300);
}

std::string focusedWindow() {
    std::string window =
        output("timeout 120 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
    if (!window.empty())
        output("xdotool windowfocus --sync " + window);
    return window;
}

// Held for a while: the game reads the keys once a frame, and a press and release within one
// frame would pass unseen.
void press(const std::string& window, const char* key) {
    output("xdotool keydown --window " + window + " " + key);
    wait(150);
    output("xdotool keyup --window " + window + " " + key);
}

struct Replayed {
    bool digestsAgree = true;
    int wonAtStep = -1;   // the step after which tank 2 had won the match
    int freshAtStep = -1; // the step that started the new match
    RoundScore end;
};

// The recording played in this process's own match with its match length.
Replayed replayHere(const Recording& recording) {
    matchStage();
    crt::srand(recording.seed);
    setMatchLength(static_cast<int>(recording.matchLength));
    Replayed replayed;
    size_t digest = 0;
    for (size_t i = 0; i < recording.steps.size(); ++i) {
        advanceMatch(&matchStage().device, recording.steps[i]);
        if (replayed.wonAtStep < 0 && matchWinner() == 1)
            replayed.wonAtStep = static_cast<int>(i);
        if (replayed.wonAtStep >= 0 && replayed.freshAtStep < 0 && roundScore.round == 1)
            replayed.freshAtStep = static_cast<int>(i);
        if (digest < recording.digests.size() && recording.digests[digest].steps == i + 1)
            replayed.digestsAgree &= recording.digests[digest++].digest == matchStateDigest();
    }
    replayed.end = roundScore;
    return replayed;
}

TEST(MatchEnd, TheThirdWinEndsTheMatchAndReturnStartsANewOneAtZero) {
    const std::string file = play::outputDirectory() + "/match_end.rec";
    program_run::DuelProcess program(
        {"--bot", "--bot-level=expert", "--first-to", "3", "--record", file}, "/dev/null");
    ASSERT_TRUE(program.started());
    std::string window = focusedWindow();
    ASSERT_FALSE(window.empty()) << "no window with the title appeared";

    // Each wreck of tank 1 before the last is answered by Return (again while its notice
    // stays); a loaded machine plays slowly, so the rounds get minutes.
    display_testing::Frame frame;
    int wrecks = 0;
    bool wreckShown = false;
    for (int look = 0; look < 1200; ++look) {
        frame = screenshot(shotPath("match_end_watch"));
        if (showsEndScreen(frame))
            break;
        bool shown = showsNotice(frame, TANK1_WRECK_NOTICE, 40);
        wrecks += shown && !wreckShown;
        wreckShown = shown;
        if (shown)
            press(window, "Return");
        wait(250);
    }
    ASSERT_TRUE(showsEndScreen(frame)) << "no match-end screen after " << wrecks << " wrecks";
    frame = screenshot(shotPath("match_end_screen"));
    EXPECT_EQ(wrecks, 2) << "wrecks before the one that ended the match";
    EXPECT_TRUE(showsEndScreen(frame));
    for (Region side : {LEFT_SCORE, RIGHT_SCORE})
        EXPECT_GE(play::countPixels(frame, side, scoreGreen), 60) << "the score lines";
    // The screen stays until Return.
    wait(1500);
    EXPECT_TRUE(showsEndScreen(screenshot(shotPath("match_end_screen_later"))));

    press(window, "Return");
    display_testing::Frame fresh;
    for (int look = 0; look < 100; ++look) {
        wait(200);
        fresh = screenshot(shotPath("match_end_fresh"));
        if (fresh.width == 800 && !showsNotice(fresh, END_LINES, 40))
            break;
    }
    EXPECT_FALSE(showsNotice(fresh, END_LINES, 40)) << "Return left the match-end screen";
    EXPECT_FALSE(showsNotice(fresh, TANK1_WRECK_NOTICE, 40)) << "tank 1 still a wreck";
    for (Region side : {LEFT_SCORE, RIGHT_SCORE})
        EXPECT_EQ(play::countPixels(fresh, side, scoreGreen), 0) << "a score in round 1";

    press(window, "Escape");
    ASSERT_EQ(program.waitForExit(20), 0);

    Recording recording;
    ASSERT_EQ(loadRecording(file, recording).error, RecordingError::None);
    EXPECT_EQ(recording.matchLength, 3u);
    Replayed replayed = replayHere(recording);
    EXPECT_TRUE(replayed.digestsAgree);
    ASSERT_GE(replayed.wonAtStep, 0) << "tank 2 never won the replayed match";
    EXPECT_GT(replayed.freshAtStep, replayed.wonAtStep);
    EXPECT_EQ(replayed.end.round, 1);
    EXPECT_EQ(replayed.end.wins[0], 0);
    EXPECT_EQ(replayed.end.wins[1], 0);

    // Played back unpaced by the program, it shows the same match to its end: some ten
    // seconds on an idle machine, minutes on a loaded one. The recording's match length holds
    // whatever the settings or the command line say.
    setenv("DUEL_REFRESH_HZ", "0", 1);
    program_run::DuelProcess replay({"--replay", file, "--first-to", "5"}, "/dev/null");
    unsetenv("DUEL_REFRESH_HZ");
    ASSERT_TRUE(replay.started());
    focusedWindow();
    EXPECT_EQ(replay.waitForExit(400), 0) << "the replay did not play the recording to its end";
}

} // namespace
