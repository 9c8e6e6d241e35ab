/*
 * Names, prepares, prunes and lists the folder of match recordings. The file name is the only
 * place where date, mode and score are kept for the list: recordingName() and scoredName() write
 * them, and readName() takes them apart again, so a change to one side needs the same change to
 * the other. The date has a fixed width with the largest unit first, so sorting by name is sorting
 * by time, which both pruneRecordings() and listRecordings() rely on.
 */
#include "menu/recordings_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "input/recording.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* EXTENSION = ".rec";
// "YYYY-MM-DD_HH-MM-SS_" starts every name the folder's recordings are given.
constexpr size_t DATE_LENGTH = 20;

// Takes null for an unset variable; an empty value fails too, as its first character is the
// terminating zero.
bool absolute(const char* path) {
    return path && path[0] == '/';
}

bool digitsAt(const std::string& name, size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i)
        if (i >= name.size() || name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

// The shape of a name recordingName gives.
bool namedAsRecording(const std::string& name) {
    // Over 24 characters means the date, the extension and at least one character of mode. The
    // digits are checked for place, not for range.
    return name.size() > DATE_LENGTH + 4 && digitsAt(name, 0, 4) && name[4] == '-' &&
           digitsAt(name, 5, 2) && name[7] == '-' && digitsAt(name, 8, 2) && name[10] == '_' &&
           digitsAt(name, 11, 2) && name[13] == '-' && digitsAt(name, 14, 2) && name[16] == '-' &&
           digitsAt(name, 17, 2) && name[19] == '_' &&
           name.compare(name.size() - 4, 4, EXTENSION) == 0;
}

// The date, mode and score a name of ours carries.
void readName(RecordingEntry& entry) {
    const std::string& name = entry.name;
    if (!namedAsRecording(name))
        return;
    entry.date = name.substr(8, 2) + ". " + name.substr(5, 2) + ". " + name.substr(0, 4) + " " +
                 name.substr(11, 2) + ":" + name.substr(14, 2);
    // From "2026-12-25_18-04-09_local_3-2.rec" this leaves "local_3-2", which splits at the first
    // underscore into mode "local" and score "3-2", shown as "3:2". A mode must therefore hold no
    // underscore itself.
    std::string rest = name.substr(DATE_LENGTH, name.size() - DATE_LENGTH - 4);
    size_t underscore = rest.find('_');
    entry.mode = rest.substr(0, underscore);
    if (underscore == std::string::npos)
        return;
    std::string score = rest.substr(underscore + 1);
    size_t dash = score.find('-');
    // digitsAt() is true for a count of 0, so the two sides of the dash are checked for being
    // empty separately.
    if (dash != std::string::npos && dash > 0 && digitsAt(score, 0, dash) &&
        digitsAt(score, dash + 1, score.size() - dash - 1) && dash + 1 < score.size())
        entry.score = score.substr(0, dash) + ":" + score.substr(dash + 1);
}

} // namespace

std::string recordingsFolder(const std::function<const char*(const char*)>& environment) {
    if (const char* data = environment("XDG_DATA_HOME"); absolute(data))
        return std::string(data) + "/duel/recordings";
    if (const char* home = environment("HOME"); absolute(home))
        return std::string(home) + "/.local/share/duel/recordings";
    return {};
}

std::string recordingName(const std::tm& started, const std::string& mode) {
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d_%H-%M-%S_", &started);
    return date + mode + EXTENSION;
}

std::string scoredName(const std::string& name, int wins1, int wins2) {
    // Cuts off as many characters as the extension has without looking at them, so the name must
    // end in it.
    std::string stem = name.substr(0, name.size() - std::string(EXTENSION).size());
    return stem + "_" + std::to_string(wins1) + "-" + std::to_string(wins2) + EXTENSION;
}

bool prepareRecordingsFolder(const std::string& folder, std::string& why) {
    if (folder.empty()) {
        why = "neither XDG_DATA_HOME nor HOME names a folder";
        return false;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        why = error.message();
        return false;
    }
    // Creating files in a folder takes both the write and the search permission on it.
    if (!fs::is_directory(folder, error) || access(folder.c_str(), W_OK | X_OK) != 0) {
        why = "it cannot be written into";
        return false;
    }
    return true;
}

void pruneRecordings(const std::string& folder, size_t keep) {
    std::error_code error;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (namedAsRecording(name) && entry.is_regular_file(error))
            names.push_back(name);
    }
    // Oldest first. With 53 names and keep 50, indexes 0 to 2 are removed. The sum i + keep avoids
    // a subtraction that would wrap round when there are fewer names than keep.
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i + keep < names.size(); ++i)
        fs::remove(fs::path(folder) / names[i], error);
}

std::vector<RecordingEntry> listRecordings(const std::string& folder) {
    std::error_code error;
    std::vector<RecordingEntry> entries;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, error)) {
        RecordingEntry entry;
        entry.path = item.path().string();
        entry.name = item.path().filename().string();
        // Needs the name alone, so a damaged recording still shows its date and mode.
        readName(entry);
        Recording recording;
        RecordingProblem problem = loadRecording(entry.path, recording);
        entry.damaged = problem.error != RecordingError::None;
        // Clocks are in milliseconds, and the last step's own 25 ms are added: from clock 25 to
        // 1000 is 0.975 + 0.025 = 1 second. Damaged or empty recordings keep 0.
        if (!entry.damaged && !recording.steps.empty())
            entry.seconds =
                (recording.steps.back().clock - recording.steps.front().clock) * 0.001f + 0.025f;
        entries.push_back(entry);
    }
    // The folder's own recordings newest first, then whatever else stands there.
    std::sort(entries.begin(), entries.end(), [](const RecordingEntry& a, const RecordingEntry& b) {
        bool ourA = namedAsRecording(a.name), ourB = namedAsRecording(b.name);
        return ourA != ourB ? ourA : a.name > b.name;
    });
    return entries;
}
