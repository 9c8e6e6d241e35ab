// The title menu by a pad alone: the d-pad down to "against the computer", A, down to the
// level, right from normal to hard, down to "play", Start. The program then hands over to
// itself with the computer at hard in tank 2, recorded into the recordings folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "menu/mode_launch.h"
#include "tests/support/menu_pad_script.h"

namespace {

using namespace menu_program;
using namespace menu_pad_script;

constexpr int TITLE = 5, COMPUTER_SCREEN = 16, HARD_CHOSEN = 30;

TEST(MenuPads, TitleToTheComputerAtHard) {
    TestHome home;
    play::Script script = padScript("menu_pads", 200);
    script.captures = {TITLE, COMPUTER_SCREEN, HARD_CHOSEN};
    tap(script.inputs, 6, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(script.inputs, 10, SDL_CONTROLLER_BUTTON_A);
    tap(script.inputs, 18, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(script.inputs, 22, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tap(script.inputs, 26, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tap(script.inputs, 34, SDL_CONTROLLER_BUTTON_START);
    CommandLine line;
    line.menu = true;
    play::Played played = playFromMenus(script, home, line);
    ASSERT_GE(pad(), 0) << "no virtual pad";
    EXPECT_FALSE(played.overran) << "Start on \"play\" did not start the mode";

    EXPECT_TRUE(panelShown(played.frame(TITLE)));
    EXPECT_EQ(focusedRow(played.frame(TITLE)), 0);
    EXPECT_TRUE(panelShown(played.frame(COMPUTER_SCREEN)));
    EXPECT_EQ(focusedRow(played.frame(COMPUTER_SCREEN)), 0);
    EXPECT_TRUE(rowHasText(played.frame(COMPUTER_SCREEN), 3));
    EXPECT_FALSE(rowHasText(played.frame(COMPUTER_SCREEN), 4));
    EXPECT_EQ(focusedRow(played.frame(HARD_CHOSEN)), 2);

    const std::vector<std::string>& next = nextProgram();
    auto has = [&next](const std::string& word) {
        return std::find(next.begin(), next.end(), word) != next.end();
    };
    EXPECT_TRUE(has("--menu"));
    EXPECT_TRUE(has("--bot=2"));
    EXPECT_TRUE(has("--bot-level") && has("hard"));
    auto record = std::find(next.begin(), next.end(), "--record");
    ASSERT_NE(record, next.end());
    ASSERT_NE(record + 1, next.end());
    EXPECT_EQ(std::filesystem::path(*(record + 1)).parent_path(), home.recordings());
}

} // namespace
