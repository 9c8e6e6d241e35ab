// Where the settings file lives, and reading and writing it without trusting what stands there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/config_folder.h"
#include "app/settings.h"

namespace {

// A settings file is a few kilobytes; anything far larger is not one.
constexpr off_t LARGEST_FILE = 64 * 1024;

} // namespace

std::string settingsPath() {
    std::string folder = configFolder();
    return folder.empty() ? folder : folder + "/duel/settings";
}

void loadSettingsFile(const std::string& path, Settings& settings,
                      std::vector<SettingsProblem>& problems, bool& missing) {
    missing = false;
    // Without blocking: a FIFO standing under the name does not hold the start.
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        struct stat link = {};
        if (errno == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            // The player's link, to a file not made yet (or gone): left to the player.
            problems.push_back({0, "is a symbolic link to nothing; the defaults are used and it "
                                   "is left as it is"});
        else if (errno == ENOENT)
            missing = true;
        else
            problems.push_back({0, std::string("cannot be read: ") + std::strerror(errno)});
        return;
    }
    struct stat status = {};
    std::string text;
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        problems.push_back({0, "is not a regular file; the defaults are used"});
    } else if (status.st_size > LARGEST_FILE) {
        problems.push_back({0, "is too large to be a settings file; the defaults are used"});
    } else {
        text.resize(static_cast<size_t>(status.st_size));
        ssize_t got = read(file, text.data(), text.size());
        if (got < 0) {
            problems.push_back({0, std::string("cannot be read: ") + std::strerror(errno)});
            text.clear();
        } else {
            text.resize(static_cast<size_t>(got));
        }
    }
    close(file);
    readSettings(text, settings, problems);
}

bool saveSettingsFile(const std::string& path, const Settings& settings, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (error) {
        reason = error.message();
        return false;
    }
    // Written beside it and renamed over it: a reader never sees half a file.
    const std::string partial = path + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << writeSettings(settings);
        if (!out.flush()) {
            reason = "cannot write " + partial;
            out.close();
            fs::remove(partial, error);
            return false;
        }
    }
    fs::rename(partial, path, error);
    if (error) {
        reason = error.message();
        fs::remove(partial, error);
        return false;
    }
    return true;
}
