// The timeline in the real program: a scripted match of three rounds is recorded in a child
// of this test, its round starts read from the recording and its hits and wrecks found by
// playing it through the replay viewer here; the program then replays it, and the marks
// on the screen stand at those steps' columns. A click on the bar moves the replay (and the
// position on the bar) there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "game/match_scene.h"
#include "input/recording.h"
#include "playfield/gauge.h"
#include "replay/replay_viewer.h"
#include "replay/timeline_bar.h"
#include "tank/tank.h"
#include "tests/support/match_stage.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_shot.h"
#include "tests/support/scripted_match.h"
#include "tests/support/test_files.h"

namespace {

using program_run::output;

constexpr int STEPS = 1500;
// The rows only some of the bar's parts reach: round starts (and the position) above the
// wrecks' tops; hits and wrecks in the row just above the track; the track, bright up to the
// position.
constexpr int ROUND_ROW = timeline::TOP;
constexpr int STRIKE_ROW = timeline::TRACK_TOP - 2;
constexpr int TRACK_ROW = timeline::TRACK_TOP + 1;

bool near(uint32_t pixel, COLORREF colour) {
    int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    return std::abs(r - GetRValue(colour)) < 24 && std::abs(g - GetGValue(colour)) < 24 &&
           std::abs(b - GetBValue(colour)) < 24;
}

// Whether the colour is within a column of x on the row.
bool shownAt(const display_testing::Frame& frame, int x, int y, COLORREF colour) {
    for (int dx = -1; dx <= 1; ++dx)
        if (near(frame.pixel(x + dx, y), colour))
            return true;
    return false;
}

// The position on the bar: the track's last bright column (the marks cross it in their own
// colours); -1 when the track does not show.
int positionShown(const display_testing::Frame& frame) {
    int last = -1;
    for (int x = timeline::LEFT; x < timeline::RIGHT; ++x)
        if (near(frame.pixel(x, TRACK_ROW), timeline::PLAYED))
            last = x;
    return near(frame.pixel(timeline::RIGHT - 1, TRACK_ROW), timeline::TRACK) || last > 0 ? last
                                                                                          : -1;
}

class TimelineProgram : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The screenshots stay beside the test, to be looked at.
        shots = std::filesystem::current_path().string() + "/timeline_";
        directory = new TemporaryWorkingDirectory;
        path = (directory->path() / "rounds.rec").string();
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        std::string command = "DUEL_TIMELINE_FILE='" + path + "' '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=TimelineChild.DISABLED_Record > '" +
                              path + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(loadRecording(path, recording).error, RecordingError::None);
        for (size_t i = 0; i < recording.steps.size(); ++i)
            if (recording.steps[i].newRound)
                roundStarts.push_back(uint32_t(i + 1));
        findStrikes();
    }
    static void TearDownTestSuite() { delete directory; }

    // Every step after which a tank has less health than before it (a hit) or has just
    // become a wreck.
    static void findStrikes() {
        MatchStage& stage = matchStage();
        MatchStage::releaseAllKeys();
        ReplayViewer viewer(recording);
        Tank* tanks[] = {&tank1, &tank2};
        while (viewer.position() < recording.steps.size() && !viewer.hasParted()) {
            float health[2] = {tanks[0]->healthBar->value, tanks[1]->healthBar->value};
            bool wrecked[2] = {tanks[0]->tankState == TANK_WRECKED,
                               tanks[1]->tankState == TANK_WRECKED};
            GameClock += 25;
            viewer.runFrame(&stage.device);
            for (int t = 0; t < 2; ++t) {
                if (tanks[t]->tankState == TANK_WRECKED && !wrecked[t])
                    wrecks.push_back(viewer.position());
                else if (tanks[t]->healthBar->value < health[t] && !wrecked[t])
                    hits.push_back(viewer.position());
            }
        }
    }

    static int column(uint32_t step) {
        return timeline::columnOf(step, uint32_t(recording.steps.size()));
    }
    // Whether another mark's column lies within a few pixels (it may cover this one).
    static bool crowded(int x) {
        for (const auto* marks : {&roundStarts, &wrecks})
            for (uint32_t other : *marks)
                if (std::abs(column(other) - x) <= 3)
                    return true;
        return false;
    }

    static inline TemporaryWorkingDirectory* directory = nullptr;
    static inline std::string path, shots;
    static inline Recording recording;
    static inline std::vector<uint32_t> roundStarts, hits, wrecks;
};

TEST_F(TimelineProgram, TheMarksStandAtTheRoundStartsAndHitsAndAClickMovesTheReplayThere) {
    ASSERT_GE(roundStarts.size(), 2u) << "the match has fewer than three rounds";
    ASSERT_GT(hits.size(), 5u);
    program_run::DuelProcess duel({"--replay", path}, path + ".err");
    ASSERT_TRUE(duel.started());
    std::string window =
        output("timeout 20 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window appeared";
    output("sleep 1; xdotool windowfocus --sync " + window +
           " keydown space sleep 0.2 keyup space sleep 1");
    display_testing::Frame paused = screenshot(shots + "paused.png");
    ASSERT_EQ(paused.width, 800);

    for (uint32_t step : roundStarts)
        EXPECT_TRUE(shownAt(paused, column(step), ROUND_ROW, timeline::ROUND_START))
            << "no round-start mark at column " << column(step) << " (step " << step << ")";
    int shownHits = 0;
    for (uint32_t step : hits) {
        int x = column(step);
        if (crowded(x))
            continue;
        ++shownHits;
        EXPECT_TRUE(shownAt(paused, x, STRIKE_ROW, timeline::STRIKE))
            << "no hit mark at column " << x << " (step " << step << ")";
    }
    EXPECT_GT(shownHits, 3);
    // Nothing marked where the match has no mark: the columns between are the scene's.
    int red = 0;
    for (int x = timeline::LEFT; x < timeline::RIGHT; ++x)
        red += near(paused.pixel(x, STRIKE_ROW), timeline::STRIKE);
    EXPECT_LE(red, int(3 * (hits.size() + wrecks.size()))) << "red columns beyond the marks";

    int before = positionShown(paused);
    ASSERT_GE(before, 0) << "no position on the bar";
    uint32_t target = uint32_t(recording.steps.size() * 7 / 10);
    int x = column(target);
    ASSERT_GT(x - before, 100) << "the position is already near the click";
    output("xdotool mousemove --sync " + std::to_string(x) + " " +
           std::to_string(timeline::TRACK_TOP + 2) + " click 1; sleep 1");
    display_testing::Frame moved = screenshot(shots + "moved.png");
    int after = positionShown(moved);
    EXPECT_NEAR(after, x, 2) << "the position did not move to the click";
    // And the match with it: the scene above the bar is another.
    int differing = 0;
    for (int y = 0; y < timeline::CLICK_TOP; y += 4)
        for (int px = 0; px < 800; px += 4)
            differing += paused.pixel(px, y) != moved.pixel(px, y);
    EXPECT_GT(differing, 1000) << "the scene did not change";

    output("xdotool windowfocus --sync " + window + " key Escape");
    EXPECT_EQ(duel.waitForExit(20), 0);
}

TEST(TimelineChild, DISABLED_Record) {
    EXPECT_TRUE(recordScriptedMatch(std::getenv("DUEL_TIMELINE_FILE"), STEPS, 256));
}

} // namespace
