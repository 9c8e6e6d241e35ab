// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config.
#pragma once

#include <string>

// Empty when neither variable holds an absolute path.
std::string configFolder();
