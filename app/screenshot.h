// The screenshot key: the picture of the next present saved as a PNG file named with the date
// and time, in the pictures folder, and a short notice of it on the screen.
#pragma once

#include <ctime>
#include <functional>
#include <string>

// Asks for the picture of the next present; a second request before it replaces the first.
void takeScreenshot();
// The line the overlay shows for a while after a screenshot was saved (or could not be), in
// code page 1250; null when there is none.
const char* screenshotNotice();

// The folder screenshots go to: $XDG_PICTURES_DIR; else the pictures folder of the user-dirs
// file ($XDG_CONFIG_HOME/user-dirs.dirs, as xdg-user-dir reads it) unless it is the home
// itself; else the data home's duel folder ($XDG_DATA_HOME/duel, ~/.local/share/duel). Only
// absolute folders count. Empty when none can be told.
std::string screenshotFolder(const std::function<const char*(const char*)>& environment,
                             const std::string& userDirs);
// The folder as this program's environment and user-dirs file name it now.
std::string picturesFolder();
// The folder videos go to, found as the screenshots' is from $XDG_VIDEOS_DIR and the
// user-dirs file's videos folder; else the data home's duel/videos folder.
std::string videoFolder(const std::function<const char*(const char*)>& environment,
                        const std::string& userDirs);
std::string videosFolder();
// The file name for a screenshot taken at the given local time.
std::string screenshotName(const std::tm& time);
