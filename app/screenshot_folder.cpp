// Where screenshots go and what they are called, from the environment and the user-dirs file.
#include <cstdio>
#include <sstream>

#include "app/screenshot.h"

namespace {

bool absolute(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// KEY="$HOME/..." or "/..." from the user-dirs file (KEY XDG_PICTURES_DIR, XDG_VIDEOS_DIR);
// empty when it has none.
std::string userDirsFolder(const std::string& userDirs, const std::string& home,
                           const std::string& name) {
    std::istringstream lines(userDirs);
    std::string found;
    for (std::string line; std::getline(lines, line);) {
        const std::string key = name + "=\"";
        if (line.rfind(key, 0) != 0)
            continue;
        size_t end = line.find('"', key.size());
        if (end == std::string::npos)
            continue;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = absolute(home) ? home + value.substr(5) : "";
        found = value;
    }
    return absolute(found) ? withoutTrailingSlashes(found) : "";
}

// The user's folder of that name: the variable; else the user-dirs file's unless it is the
// home itself; else the data home's duel folder with the sub-folder (none for "").
std::string userFolder(const std::function<const char*(const char*)>& environment,
                       const std::string& userDirs, const std::string& name,
                       const std::string& dataSubFolder) {
    auto variable = [&](const char* name) {
        const char* value = environment(name);
        return std::string(value ? value : "");
    };
    const std::string home = withoutTrailingSlashes(variable("HOME"));
    if (std::string folder = variable(name.c_str()); absolute(folder))
        return withoutTrailingSlashes(folder);
    // xdg-user-dirs names the home itself for a folder the user does without.
    if (std::string folder = userDirsFolder(userDirs, home, name);
        !folder.empty() && folder != home)
        return folder;
    const std::string tail = "/duel" + dataSubFolder;
    if (std::string data = variable("XDG_DATA_HOME"); absolute(data))
        return withoutTrailingSlashes(data) + tail;
    if (absolute(home))
        return home + "/.local/share" + tail;
    return {};
}

} // namespace

std::string screenshotFolder(const std::function<const char*(const char*)>& environment,
                             const std::string& userDirs) {
    return userFolder(environment, userDirs, "XDG_PICTURES_DIR", "");
}

std::string videoFolder(const std::function<const char*(const char*)>& environment,
                        const std::string& userDirs) {
    return userFolder(environment, userDirs, "XDG_VIDEOS_DIR", "/videos");
}

std::string screenshotName(const std::tm& time) {
    char name[64];
    std::snprintf(name, sizeof name, "duel-%04d-%02d-%02d-%02d%02d%02d.png", time.tm_year + 1900,
                  time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    return name;
}
