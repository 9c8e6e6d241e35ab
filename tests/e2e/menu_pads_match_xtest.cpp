// The match menu by a pad alone, over a local match started from the menu: Back opens it and the
// match stands still behind it (tank 2's stick held does nothing), B closes it and the stick
// drives again; Back, down three times and A give the title menu back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/match_scene.h"
#include "menu/mode_launch.h"
#include "tank/tank.h"
#include "tests/support/menu_pad_script.h"

namespace {

using namespace menu_program;
using namespace menu_pad_script;

std::map<int, std::pair<float, float>> tank2At;

double travelled(int from, int to) {
    return std::hypot(tank2At.at(to).first - tank2At.at(from).first,
                      tank2At.at(to).second - tank2At.at(from).second);
}

constexpr int OPEN = 5, STICK = 10, HELD_A = 30, HELD_B = 60, CLOSE = 62, DRIVEN = 100,
              STICK_END = 102, OPEN_AGAIN = 110;

TEST(MenuPadsMatch, BackPausesBClosesAndTheTitleComesBack) {
    TestHome home;
    play::Script script = padScript("menu_pads_match", 300);
    script.captures = {HELD_A, DRIVEN, OPEN_AGAIN + 14};
    tap(script.inputs, OPEN, SDL_CONTROLLER_BUTTON_BACK);
    script.inputs.push_back(
        at(STICK, [] { testing_pads::setAxis(pad(), SDL_CONTROLLER_AXIS_LEFTY, -32768); }));
    tap(script.inputs, CLOSE, SDL_CONTROLLER_BUTTON_B);
    script.inputs.push_back(
        at(STICK_END, [] { testing_pads::setAxis(pad(), SDL_CONTROLLER_AXIS_LEFTY, 0); }));
    tap(script.inputs, OPEN_AGAIN, SDL_CONTROLLER_BUTTON_BACK);
    tap(script.inputs, OPEN_AGAIN + 4, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(script.inputs, OPEN_AGAIN + 8, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(script.inputs, OPEN_AGAIN + 12, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(script.inputs, OPEN_AGAIN + 16, SDL_CONTROLLER_BUTTON_A);
    script.onFrame = [](int present) { tank2At[present] = {tank2.world._41, tank2.world._43}; };
    // The local match as the menu starts it.
    CommandLine line;
    line.menu = true;
    line.local = true;
    play::Played played = playFromMenus(script, home, line);
    ASSERT_GE(pad(), 0) << "no virtual pad";
    EXPECT_FALSE(played.overran);

    EXPECT_TRUE(panelShown(played.frame(HELD_A)));
    EXPECT_GT(noticeLetters(played.frame(HELD_A), 365, 440), 30)
        << "no pause notice behind the menu";
    EXPECT_LT(noticeLetters(played.frame(DRIVEN), 365, 440), 5)
        << "a pause notice while the match runs";
    EXPECT_LT(travelled(HELD_A, HELD_B), 1e-3) << "the match went on behind the menu";
    EXPECT_FALSE(panelShown(played.frame(DRIVEN)));
    EXPECT_GT(travelled(CLOSE + 4, DRIVEN), 1) << "the stick no longer drives after B";
    EXPECT_EQ(focusedRow(played.frame(OPEN_AGAIN + 14)), 3);
    EXPECT_EQ(nextProgram().front(), "--menu");
    EXPECT_EQ(nextProgram().size(), 2u) << "only the display's option goes with it";
}

} // namespace
