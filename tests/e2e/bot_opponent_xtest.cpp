// The real program with the computer in tank 2, on a virtual display the size of its picture
// and driven by real X events: with no input given tank 2 moves and its shells shorten tank 1's
// health gauge, while tank 1 answers the arrow keys and the letter keys. The match is recorded;
// the recording holds what each player held, and plays back to its end without parting.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "input/match_step.h"
#include "input/recording.h"
#include "platform/crt_rand.h"
#include "tests/e2e/match_view.h"
#include "tests/support/match_stage.h"
#include "tests/support/play_harness.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_shot.h"

namespace {

using namespace match_view;
using program_run::output;

void wait(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

struct Seen {
    double tank1X = 0, tank1Y = 0, tank2X = 0, tank2Y = 0;
    int tank1Gauge = 0;
};

Seen look(const std::string& name) {
    display_testing::Frame frame = screenshot(play::outputDirectory() + "/" + name + ".png");
    Seen seen;
    EXPECT_EQ(frame.width, 800) << name;
    if (frame.width != 800)
        return seen;
    EXPECT_TRUE(play::centroidOf(frame, ARENA_BAND, tank1Colour, &seen.tank1X, &seen.tank1Y))
        << name;
    EXPECT_TRUE(
        play::densestWindow(frame, ARENA_BAND, 60, 36, tank2Colour, &seen.tank2X, &seen.tank2Y))
        << name;
    seen.tank1Gauge = play::countPixels(frame, RIGHT_GAUGE, healthGaugeColour);
    return seen;
}

// Waits, ten seconds at most, until the window shows the match: the window is mapped before its
// first picture is presented, and on a busy machine that picture may come a while later.
void waitForTheMatchOnScreen() {
    for (int attempt = 0; attempt < 40; ++attempt) {
        display_testing::Frame frame =
            screenshot(play::outputDirectory() + "/bot_opponent_first.png");
        double x = 0, y = 0;
        if (frame.width == 800 && play::centroidOf(frame, ARENA_BAND, tank1Colour, &x, &y))
            return;
        wait(250);
    }
}

std::string focusedWindow() {
    std::string window =
        output("timeout 20 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
    if (!window.empty())
        output("xdotool windowfocus --sync " + window);
    return window;
}

// Steps of the recording in [from, to) whose player held all of bits.
int stepsHolding(const Recording& recording, int player, uint8_t bits, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from; i < to && i < recording.steps.size(); ++i)
        n += (recording.steps[i].actions[player] & bits) == bits;
    return n;
}

struct Stretch {
    size_t begin, end; // steps
};

// The stretches of steps in which player 0 held forward.
std::vector<Stretch> forwardStretches(const Recording& recording) {
    std::vector<Stretch> stretches;
    bool inside = false;
    for (size_t i = 0; i < recording.steps.size(); ++i) {
        bool held = recording.steps[i].actions[0] & ACTION_FORWARD;
        if (held && !inside)
            stretches.push_back({i, i});
        if (held)
            stretches.back().end = i + 1;
        inside = held;
    }
    return stretches;
}

// Tank 1's place before each step and after the last, the recording played in this process's
// own match (the positions depend only on the seed and the steps).
std::vector<D3DVECTOR> replayedTank1Positions(const Recording& recording) {
    matchStage();
    crt::srand(recording.seed);
    std::vector<D3DVECTOR> positions;
    for (const StepInput& step : recording.steps) {
        positions.push_back(tank1.worldPosition);
        advanceMatch(&matchStage().device, step);
    }
    positions.push_back(tank1.worldPosition);
    return positions;
}

TEST(BotOpponent, Tank2PlaysByItselfAndTank1AnswersEitherKeySet) {
    const std::string file = play::outputDirectory() + "/bot_opponent.rec";
    program_run::DuelProcess program({"--bot", "--record", file}, "/dev/null");
    ASSERT_TRUE(program.started());
    std::string window = focusedWindow();
    ASSERT_FALSE(window.empty()) << "no window with the title appeared";
    waitForTheMatchOnScreen();

    Seen start = look("bot_opponent_start");
    wait(2500);
    Seen later = look("bot_opponent_unattended");
    EXPECT_GT(std::hypot(later.tank2X - start.tank2X, later.tank2Y - start.tank2Y), 5)
        << "tank 2 did not move by itself";

    // Up, then W (the camera follows tank 1: the recording tells how far it drove).
    output("xdotool keydown --window " + window + " Up");
    wait(1000);
    output("xdotool keyup --window " + window + " Up");
    wait(600);
    look("bot_opponent_driven");
    output("xdotool keydown --window " + window + " w");
    wait(1000);
    output("xdotool keyup --window " + window + " w");

    // The match runs at the pace its frames allow: on a loaded machine a hit takes longer.
    Seen end = look("bot_opponent_end");
    for (int tries = 0; tries < 30 && end.tank1Gauge >= start.tank1Gauge * 9 / 10; ++tries) {
        wait(500);
        end = look("bot_opponent_end");
    }
    EXPECT_LT(end.tank1Gauge, start.tank1Gauge * 9 / 10) << "tank 2's shells never hit tank 1";

    output("xdotool key --window " + window + " Escape");
    ASSERT_EQ(program.waitForExit(10), 0);

    Recording recording;
    ASSERT_EQ(loadRecording(file, recording).error, RecordingError::None);
    const size_t unattended = 100; // steps, well within the first 2.5 s without input
    ASSERT_GT(recording.steps.size(), 240u);
    EXPECT_EQ(stepsHolding(recording, 0, 0xFF, 0, unattended) +
                  stepsHolding(recording, 0, 0, 0, unattended),
              int(unattended))
        << "tank 1 held something before any key was pressed";
    EXPECT_GT(stepsHolding(recording, 1, ACTION_FIRE, 0, recording.steps.size()), 0)
        << "tank 2 never fired";
    // Up and then W, a second each: tank 1 held forward for about two seconds, in two
    // stretches, and drove in each.
    std::vector<Stretch> stretches = forwardStretches(recording);
    ASSERT_EQ(stretches.size(), 2u) << "only one of the key sets drove tank 1";
    std::vector<D3DVECTOR> tank1At = replayedTank1Positions(recording);
    for (const Stretch& stretch : stretches) {
        EXPECT_GT(stretch.end - stretch.begin, 30u);
        const D3DVECTOR& before = tank1At[stretch.begin];
        const D3DVECTOR& after = tank1At[stretch.end];
        EXPECT_GT(std::hypot(after.x - before.x, after.z - before.z), 1.5)
            << "steps " << stretch.begin << " to " << stretch.end;
    }

    // Played back unpaced, it shows the same match to its end.
    setenv("DUEL_REFRESH_HZ", "0", 1);
    program_run::DuelProcess replay({"--replay", file}, "/dev/null");
    unsetenv("DUEL_REFRESH_HZ");
    ASSERT_TRUE(replay.started());
    focusedWindow();
    EXPECT_EQ(replay.waitForExit(30), 0) << "the replay parted from the recording";
}

} // namespace
