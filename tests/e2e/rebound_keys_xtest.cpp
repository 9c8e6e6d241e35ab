// Keys from the settings: tank 1's forward moved from Up to I. I drives tank 1 forward; Up,
// the key it had, then does nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/settings.h"
#include "game/match_scene.h"
#include "input/key_bindings.h"
#include "tank/tank.h"
#include "tests/support/play_harness.h"

namespace {

constexpr int DRIVE = 5, DRIVE_END = 45, STILL = 80, OLD_KEY = 82, OLD_KEY_END = 122, END = 150;

class ReboundKeys : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        play::Script script;
        script.name = "rebound_keys";
        script.frames = END;
        play::hold(script.inputs, SDL_SCANCODE_I, DRIVE, DRIVE_END);
        play::hold(script.inputs, SDL_SCANCODE_UP, OLD_KEY, OLD_KEY_END);
        script.prepare = [] {
            Settings settings;
            std::vector<SettingsProblem> problems;
            readSettings("tank1.forward = I\n", settings, problems);
            applySettings(settings);
        };
        script.onFrame = [](int) { places.push_back({tank1.world._41, tank1.world._43}); };
        played = new play::Played(play::play(script));
        resetKeyBindings();
    }
    static void TearDownTestSuite() { delete played; }

    // Straight-line distance between two presents, not the length of the path. Presents count from
    // 1, so present 80 is places[79].
    static double travelled(int from, int to) {
        const auto& [x0, z0] = places.at(from - 1);
        const auto& [x1, z1] = places.at(to - 1);
        return std::hypot(x1 - x0, z1 - z0);
    }

    static play::Played* played;
    static std::vector<std::pair<float, float>> places;
};
play::Played* ReboundKeys::played = nullptr;
std::vector<std::pair<float, float>> ReboundKeys::places;

TEST_F(ReboundKeys, TheNewKeyDrivesTheTankAndTheOldOneNoLonger) {
    EXPECT_EQ(played->exitCode, 0);
    ASSERT_EQ(places.size(), size_t(END));
    EXPECT_GT(travelled(DRIVE, STILL), 2) << "I did not drive tank 1";
    EXPECT_LT(travelled(STILL, END), 1e-3) << "Up still drives tank 1";
}

} // namespace
