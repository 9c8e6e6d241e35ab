// A tank that does not move when the computer drives it (pressed against something the way it
// faces): within half a second the computer drives the other way, at every level.
#include <gtest/gtest.h>

#include "bot/bot_player.h"
#include "input/step_input.h"
#include "tank/tank.h"

namespace {

class BotUnstick : public testing::TestWithParam<BotLevel> {};

TEST_P(BotUnstick, DrivesTheOtherWayWhenDrivingMovesNothing) {
    Tank self, target;
    BotPlayer bot(self, target, GetParam(), 9);
    BotView view; // open floor; the target far ahead, so the computer drives toward it
    view.self.position = {0, 0};
    view.self.health = 100;
    view.target.position = {45, 0};
    view.target.heading = PI;
    view.target.barrel = PI / 2; // not at the computer
    view.target.health = 100;
    float lastForward = 0; // seconds
    bool backed = false;
    for (int step = 0; step < 40 && !backed; ++step) {
        view.time = 0.025f * float(step);
        uint8_t actions = bot.decide(view); // and the tank stays where it stands
        if (actions & ACTION_FORWARD)
            lastForward = 0.025f * float(step);
        backed = (actions & ACTION_BACKWARD) != 0;
    }
    EXPECT_TRUE(backed) << "it kept driving into what held it";
    EXPECT_LT(lastForward, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Levels, BotUnstick,
                         testing::Values(BotLevel::Beginner, BotLevel::Easy, BotLevel::Normal,
                                         BotLevel::Hard, BotLevel::Expert));

} // namespace
