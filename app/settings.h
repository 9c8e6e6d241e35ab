// The player's settings: full screen or a window, the presentation rate, the keys of each
// tank's actions and the pad of each tank, kept in $XDG_CONFIG_HOME/duel/settings
// (~/.config/duel/settings) as "name = value" lines with # comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "input/action_keys.h"
#include "net/match/network_settings.h"

struct Settings {
    bool fullScreen = true;
    // Frames presented a second; 40 runs the game in real time.
    unsigned refreshRate = 40;
    // Keys by player (0 drives tank 1) and action, in the order of ACTION_KEYS.
    int keys[PLAYER_COUNT][ACTIONS_PER_PLAYER] = {};
    // Each tank's pad: PAD_ANY, PAD_NONE or a user index (input/pad_seats.h).
    int pads[PLAYER_COUNT] = {};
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
// anything else that cannot be read (not a regular file, too large, unreadable) is one problem
// with line 0, the settings as they were.
void loadSettingsFile(const std::string& path, Settings& settings,
                      std::vector<SettingsProblem>& problems, bool& missing);
// Writes the file, making its folder; false with a reason when it cannot.
bool saveSettingsFile(const std::string& path, const Settings& settings, std::string& reason);

// The settings in force: the display mode, the presentation rate and the key bindings.
void applySettings(const Settings& settings);
