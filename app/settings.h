// The player's settings: full screen or a window, the presentation rate, the keys of each
// tank's actions and the pad of each tank, kept in $XDG_CONFIG_HOME/duel/settings
// (~/.config/duel/settings) as "name = value" lines with # comments.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/language.h"
#include "input/action_keys.h"
#include "net/match/network_settings.h"

constexpr int MATCH_ROUNDS[] = {0, 3, 5, 7, 10};
constexpr size_t JOINED_KEPT = 5;

struct Settings {
    bool fullScreen = true;
    // Frames presented a second; 0 (auto): the screen's refresh rate on graphics hardware, 40
    // on a software renderer. The match runs in real time at any rate.
    unsigned refreshRate = 0;
    // Keys by player (0 drives tank 1) and action, in the order of ACTION_KEYS.
    int keys[PLAYER_COUNT][ACTIONS_PER_PLAYER] = {};
    // Each tank's pad: PAD_ANY, PAD_NONE or a user index (input/pad_seats.h).
    int pads[PLAYER_COUNT] = {};
    // The language of the texts on the screen and in message boxes.
    Language language = Language::Czech;
    // The rounds a player must win to win the match (MATCH_ROUNDS); 0 plays rounds for ever.
    int matchRounds = 0;
    // Percent of the sounds' own levels, 0 to 100.
    int volume = 100;
    // The statistics lines in the top-left corner.
    bool statistics = true;
    // Matches started from the menu are recorded into the recordings folder.
    bool recordings = true;
    // The addresses last joined from the menu, the newest first (at most JOINED_KEPT).
    std::vector<std::string> joined;
    // Network play: router forwarding and the input delay.
    NetworkSettings network;

    // The game's own keys and the build's display.
    Settings();
};

// A line that could not be taken; its setting keeps the value it had.
struct SettingsProblem {
    int line; // from 1; 0 for the file as a whole
    std::string text;
};

// Every setting as its line's name and value, in the order of the file.
std::vector<std::pair<std::string, std::string>> settingLines(const Settings& settings);

// Reads the text over the given settings, line by line.
void readSettings(std::string_view text, Settings& settings,
                  std::vector<SettingsProblem>& problems);
// The whole file for the settings, every setting explained by a comment.
std::string writeSettings(const Settings& settings);

// The settings file's path from the environment: $XDG_CONFIG_HOME/duel/settings, or
// $HOME/.config/duel/settings when XDG_CONFIG_HOME is unset or not absolute. Empty when neither
// gives one.
std::string settingsPath();

// Reads the file at path over the settings. A missing file is no problem (missing is then set);
// anything else that cannot be read (not a regular file, too large, unreadable, a symbolic link
// to nothing) is one problem with line 0, the settings as they were.
void loadSettingsFile(const std::string& path, Settings& settings,
                      std::vector<SettingsProblem>& problems, bool& missing);
// Writes the file, making its folder; false with a reason when it cannot.
bool saveSettingsFile(const std::string& path, const Settings& settings, std::string& reason);

// The settings in force: the display mode, the presentation rate and the key bindings.
void applySettings(const Settings& settings);
