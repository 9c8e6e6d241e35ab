/*
 * Reads the environment on each call; an unset, empty or relative variable is passed over for the
 * next choice.
 */
#include "app/config_folder.h"

#include <cstdlib>

namespace {

bool absolute(const char* path) {
    return path && path[0] == '/';
}

} // namespace

std::string configFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (absolute(config))
        return config;
    const char* home = std::getenv("HOME");
    if (absolute(home))
        return std::string(home) + "/.config";
    return {};
}
