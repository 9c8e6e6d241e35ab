// A play of the menus in this process by a virtual pad alone (tests/support/play_harness.h):
// the pad plugged in, its buttons tapped at chosen frames, and the front end started for a
// command line with a home of the test's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/testing_pads.h"
#include "tests/support/menu_program.h"
#include "tests/support/play_harness.h"

namespace menu_pad_script {

// The pad plugIn gave; -1 before it ran (or when there is no virtual pad).
int pad();
// An action at the frame.
play::Input at(int frame, std::function<void()> action);
// Pressed in one frame, let go two frames later.
void tap(std::vector<play::Input>& inputs, int frame, SDL_GameControllerButton button);
// A script of that name, its sound discarded, the pads reset and one plugged in at frame 2.
play::Script padScript(const std::string& name, int overrunFrames);
// Plays the script from the front end started for the command line, the home's environment set
// in this process, expecting the program to end well.
play::Played playFromMenus(play::Script& script, const menu_program::TestHome& home,
                           const CommandLine& line);

} // namespace menu_pad_script
