// Space held pauses the match: a shell in flight, its smoke and the muzzle flash stand still
// while frames go on being drawn. The fire key held through the pause fires, in the first step
// after it, as many shells at once as 0.6-second intervals fit into the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "app/app_state.h"
#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

// Tank 2 turns to face tank 1, fires at frame 150 and goes on holding the fire key.
constexpr int TURN = 10, TURN_END = 136, FIRE = 150;
// Space from frame 152 to 232: the last step before the pause is 151, the first after it 232.
constexpr int PAUSE = 152, PAUSE_END = 232, FIRE_END = PAUSE_END + 1, END = 270;
constexpr int LAST_STEP_BEFORE = PAUSE - 1;

class Pause : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = "pause";
        script.frames = END;
        script.captures = {FIRE - 1, PAUSE - 1, PAUSE, PAUSE + 40, PAUSE_END - 1, END};
        play::hold(script.inputs, SDL_SCANCODE_A, TURN, TURN_END);
        play::hold(script.inputs, SDL_SCANCODE_LCTRL, FIRE, FIRE_END);
        play::hold(script.inputs, SDL_SCANCODE_SPACE, PAUSE, PAUSE_END);
        script.onFrame = [](int present) {
            health[present] = tank1.healthBar->value;
            clock[present] = GameClock;
        };
        played = new play::Played(play::play(script));
    }
    static void TearDownTestSuite() { delete played; }

    static const display_testing::Frame& frame(int n) { return played->frame(n); }

    static play::Played* played;
    static std::map<int, float> health;
    static std::map<int, float> clock;
};
play::Played* Pause::played = nullptr;
std::map<int, float> Pause::health;
std::map<int, float> Pause::clock;

TEST_F(Pause, TheProgramRanTheWholeScript) {
    EXPECT_EQ(played->exitCode, 0);
    EXPECT_EQ(played->presents, END);
}

TEST_F(Pause, NothingMovesWhileTheFrameIsStillDrawn) {
    // The shell has just left: its flash and first puffs are on the screen.
    EXPECT_GT(play::countChanged(frame(FIRE - 1), frame(PAUSE - 1), ARENA_BAND), 200);
    // Every paused step presents a frame, and the game clock runs on, yet nothing in the arena
    // changes: not the puffs, not the flash, not the shell's way.
    for (int n = PAUSE; n < PAUSE_END; ++n)
        ASSERT_TRUE(clock.count(n)) << "no frame presented at " << n;
    EXPECT_EQ(clock[PAUSE_END - 1] - clock[PAUSE], 25.0f * (PAUSE_END - 1 - PAUSE));
    EXPECT_EQ(play::countChanged(frame(PAUSE), frame(PAUSE + 40), ARENA_BAND, 0), 0);
    EXPECT_EQ(play::countChanged(frame(PAUSE), frame(PAUSE_END - 1), ARENA_BAND, 0), 0);
    EXPECT_EQ(health[PAUSE_END - 1], 100);
}

// The pause covers (232 - 151) steps of 25 ms: 2.025 seconds, three intervals of 0.6 (the
// cooldown left after the first shot adds 0.05). The three shells leave together and land
// together, after the first shell, which was already on its way.
TEST_F(Pause, FireHeldThroughThePauseFiresTheShellsAtOnce) {
    double pause = (PAUSE_END - LAST_STEP_BEFORE) * 0.025;
    int shells = int(std::floor(pause / 0.6));
    ASSERT_EQ(shells, 3);
    std::vector<float> steps;
    for (const auto& [present, value] : health)
        if (steps.empty() || steps.back() != value)
            steps.push_back(value);
    EXPECT_EQ(steps, (std::vector<float>{100, 88, 100 - 12.0f * (1 + shells)}));
    // The gauge shows it: its top where the health left puts it.
    Region bar = play::boundsOf(frame(END), RIGHT_GAUGE, healthGaugeColour);
    EXPECT_NEAR(bar.top, healthGaugeTop(gaugePanel.healthGauge1, played->capture(END).view, 52), 5);
}

} // namespace
