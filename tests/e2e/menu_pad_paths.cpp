// More of the title menu by a pad alone, one play per process (CTest runs each case on its own):
// A on the first row starts the two players' match, recorded; down to the replays, A, A plays the
// newest recording of the folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "menu/mode_launch.h"
#include "tests/support/menu_pad_script.h"
#include "tests/support/recording_edit.h"

namespace {

using namespace menu_program;
using namespace menu_pad_script;
namespace fs = std::filesystem;

struct PadPath {
    const char* name;
    std::vector<SDL_GameControllerButton> buttons; // tapped four frames apart from frame 6
    std::vector<std::string> expected;             // words the next program's arguments hold
    bool recorded;                                 // with --record into the folder
};

const char* const RECORDING = "2026-12-20_10-00-00_local_1-0.rec";

class MenuPadPaths : public testing::TestWithParam<PadPath> {};

TEST_P(MenuPadPaths, ChooseTheMode) {
    TestHome home;
    fs::create_directories(home.recordings());
    Recording recording;
    recording.build = "test";
    recording.digestEvery = 256;
    recording.steps.resize(40);
    writeRecording((home.recordings() / RECORDING).string(), recording);

    play::Script script = padScript(std::string("menu_pad_") + GetParam().name, 200);
    int frame = 6;
    for (SDL_GameControllerButton button : GetParam().buttons) {
        tap(script.inputs, frame, button);
        frame += 4;
    }
    CommandLine line;
    line.menu = true;
    play::Played played = playFromMenus(script, home, line);
    ASSERT_GE(pad(), 0) << "no virtual pad";
    EXPECT_FALSE(played.overran) << "the pad's last press started no mode";
    const std::vector<std::string>& next = nextProgram();
    for (const std::string& word : GetParam().expected)
        EXPECT_NE(std::find(next.begin(), next.end(), word), next.end()) << word;
    auto record = std::find(next.begin(), next.end(), "--record");
    EXPECT_EQ(record != next.end(), GetParam().recorded);
    if (record != next.end() && record + 1 != next.end()) {
        EXPECT_EQ(fs::path(*(record + 1)).parent_path(), home.recordings());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuPadPaths,
    testing::Values(PadPath{"local", {SDL_CONTROLLER_BUTTON_A}, {"--menu", "--local"}, true},
                    PadPath{"replay",
                            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                             SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                             SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A,
                             SDL_CONTROLLER_BUTTON_A},
                            {"--menu", "--replay"},
                            false}),
    [](const testing::TestParamInfo<PadPath>& info) { return std::string(info.param.name); });

} // namespace
