/*
 * Builds lists of frame-stamped actions that work the menus through a virtual pad and hands them
 * to the play harness. The pad's number sits in one variable that is filled only when the plug-in
 * action runs, so the taps look it up during the play. padScript comes first because it resets the
 * pads, taps are added next, and playFromMenus goes last because it sets the script's prepare
 * step.
 */
#include "tests/support/menu_pad_script.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "menu/front_end.h"

namespace menu_pad_script {

namespace {

int plugged = -1;

void plugIn(std::vector<play::Input>& inputs, int frame) {
    plugged = -1;
    inputs.push_back(at(frame, [] { plugged = testing_pads::plugIn(); }));
}

std::function<void()> startFrontEndIn(const menu_program::TestHome& home, CommandLine line) {
    // home is held by reference and must outlive the play, while line is copied.
    return [&home, line] {
        for (const std::string& variable : home.environment()) {
            // Splits at the first '=', so a value may itself contain one.
            size_t equals = variable.find('=');
            setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        startFrontEnd(line);
    };
}

} // namespace

int pad() {
    return plugged;
}

play::Input at(int frame, std::function<void()> action) {
    return {frame, false, [action](HWND) { action(); }};
}

void tap(std::vector<play::Input>& inputs, int frame, SDL_GameControllerButton button) {
    // Reads plugged when the action runs, so a tap must come after the plug-in at frame 2.
    inputs.push_back(at(frame, [button] { testing_pads::setButton(plugged, button, true); }));
    inputs.push_back(at(frame + 2, [button] { testing_pads::setButton(plugged, button, false); }));
}

play::Script padScript(const std::string& name, int overrunFrames) {
    testing_pads::reset();
    play::Script script;
    script.name = name;
    script.audio = play::Audio::Discard;
    script.overrunFrames = overrunFrames;
    plugIn(script.inputs, 2);
    return script;
}

play::Played playFromMenus(play::Script& script, const menu_program::TestHome& home,
                           const CommandLine& line) {
    script.prepare = startFrontEndIn(home, line);
    play::Played played = play::play(script);
    EXPECT_EQ(played.exitCode, 0);
    return played;
}

} // namespace menu_pad_script
