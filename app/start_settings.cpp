/*
 * Settles at start-up which settings hold. startSettings reads the file over the defaults, reports
 * problems and writes a first file if none exists; only then does the command line override, so
 * its choices stay out of that file. A run that only writes settings ends there with nothing
 * applied. Otherwise they are put in force and the installed data folder joins the file search.
 */
#include "app/start_settings.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/settings.h"
#include "input/rounds.h"
#include "platform/file_search.h"
#include "platform/win32.h"

namespace {

// At most this many problems are shown; a file of garbage would fill the terminal.
constexpr size_t SHOWN_PROBLEMS = 5;

void reportProblems(const std::string& path, const std::vector<SettingsProblem>& problems) {
    for (size_t i = 0; i < problems.size() && i < SHOWN_PROBLEMS; ++i) {
        if (problems[i].line > 0)
            std::fprintf(stderr, "duel: %s:%d: %s\n", path.c_str(), problems[i].line,
                         problems[i].text.c_str());
        else
            std::fprintf(stderr, "duel: %s %s\n", path.c_str(), problems[i].text.c_str());
    }
    // Eight problems print five messages and then "3 more lines ignored".
    if (problems.size() > SHOWN_PROBLEMS)
        std::fprintf(stderr, "duel: %s: %zu more lines ignored\n", path.c_str(),
                     problems.size() - SHOWN_PROBLEMS);
}

bool save(const std::string& path, const Settings& settings) {
    std::string reason;
    if (saveSettingsFile(path, settings, reason))
        return true;
    std::fprintf(stderr, "duel: cannot write the settings file %s: %s\n", path.c_str(),
                 reason.c_str());
    return false;
}

} // namespace

bool startSettings(const CommandLine& line, int& exitCode) {
    Settings settings;
    const std::string path = settingsPath();
    bool missing = false;
    if (!path.empty()) {
        std::vector<SettingsProblem> problems;
        loadSettingsFile(path, settings, problems, missing);
        reportProblems(path, problems);
    }
    // The first start writes the defaults; the command line's choice is for this start only.
    if (missing && !line.writeSettings)
        save(path, settings);
    // A negative value means the command line chose nothing. This precedes the save below, so a
    // display choice given together with --write-settings is stored.
    if (line.fullScreen >= 0)
        settings.fullScreen = line.fullScreen == 1;
    if (line.writeSettings) {
        if (path.empty()) {
            std::fprintf(stderr, "duel: neither XDG_CONFIG_HOME nor HOME names a folder for "
                                 "the settings\n");
            exitCode = 1;
        } else {
            exitCode = save(path, settings) ? 0 : 1;
            if (exitCode == 0)
                std::printf("duel: settings written to %s\n", path.c_str());
        }
        return false;
    }
    applySettings(settings);
    // Has to follow applySettings, which sets the match length from the file.
    if (line.firstTo >= 0)
        setMatchLength(line.firstTo);
    const std::string data = installedDataFolder();
    if (!data.empty())
        addFileSearchDirectory(data.c_str());
    return true;
}

std::string installedDataFolder() {
    char program[4096];
    // A result as large as the buffer means the path was cut short.
    DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length == 0 || length >= sizeof program)
        return {};
    // <prefix>/games/duel and <prefix>/bin/duel find <prefix>/share/duel; so does the
    // debugging view in <prefix>/libexec/duel/, off the path.
    std::filesystem::path folder = std::filesystem::path(program).parent_path();
    // From /usr/libexec/duel this steps up to /usr/libexec, whose parent leads to /usr/share/duel,
    // just as /usr/bin does.
    if (folder.filename() == "duel" && folder.parent_path().filename() == "libexec")
        folder = folder.parent_path();
    return (folder.parent_path() / "share" / "duel").lexically_normal().string();
}
