// The menus' screens as tables of items, and what they work on: the settings in force and as
// the file has them, the forms of the modes, and the doors out (a mode launched, quit, back to
// the match).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "menu/join_form.h"
#include "menu/mode_launch.h"
#include "menu/navigator.h"
#include "menu/recordings_folder.h"

class ReplayVideo;

struct MenuContext {
    Navigator* navigator = nullptr;
    Settings settings; // in force
    Settings saved;    // as the file has them
    std::string settingsFile;
    bool backToTitleShown = false;
    bool network = false;
    std::string titleNote;
    std::string keyNote;
    std::function<void(const ModeLaunch&)> launch;
    std::function<void()> quit;
    std::function<void()> resume;
    std::function<void()> nextRound;
    // The forms.
    int computerTanks = 0;
    int computerLevel = -1; // -1: normal
    std::string hostPort = "24680";
    bool hostProtected = true;
    JoinForm join;
    std::vector<RecordingEntry> replays;
    // The replay behind the match menu, for its video; null behind anything else.
    ReplayVideo* video = nullptr;
};

ScreenBuilder titleScreen(MenuContext& context);
ScreenBuilder matchMenuScreen(MenuContext& context);
ScreenBuilder settingsScreen(MenuContext& context);

// The settings put in force and the lines that changed written into the settings file.
void settingsChanged(MenuContext& context);
// The Czech name of a computer level (the level's own name for one without).
const char* levelTitle(const char* level);
