/*
 * Writes the lines to duel/settings under a fresh temporary folder; if that folder cannot be made,
 * folder_ stays empty and the destructor removes nothing.
 */
#include "tests/support/settings_folder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

SettingsFolder::SettingsFolder(const std::string& lines) {
    char pattern[] = "/tmp/duel-settingsXXXXXX";
    if (!mkdtemp(pattern))
        return;
    folder_ = pattern;
    std::filesystem::create_directories(folder_ + "/duel");
    std::ofstream(folder_ + "/duel/settings") << lines;
}

SettingsFolder::~SettingsFolder() {
    if (!folder_.empty())
        std::filesystem::remove_all(folder_);
}
