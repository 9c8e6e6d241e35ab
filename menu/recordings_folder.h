// The recordings folder: every match started from the menu is recorded there, named by its date
// and mode (and, once it has ended, its score); the newest RECORDINGS_KEPT are kept.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

constexpr size_t RECORDINGS_KEPT = 50;

// $XDG_DATA_HOME/duel/recordings, or ~/.local/share/duel/recordings when XDG_DATA_HOME is unset
// or not absolute; empty when neither gives a folder.
std::string recordingsFolder(const std::function<const char*(const char*)>& environment);

// "2026-12-25_18-04-09_local.rec" for a match of that mode started at that local time.
std::string recordingName(const std::tm& started, const std::string& mode);
// The name with the score added before the extension: "..._local_3-2.rec".
std::string scoredName(const std::string& name, int wins1, int wins2);

// Makes the folder; false with the reason when it cannot be made or written into.
bool prepareRecordingsFolder(const std::string& folder, std::string& why);
// Removes the oldest of the folder's recordings (regular files named as recordingName names
// them) until at most `keep` are left.
void pruneRecordings(const std::string& folder, size_t keep);

struct RecordingEntry {
    std::string path;
    std::string name;
    bool damaged = false;
    std::string date;  // "25. 12. 2026 18:04"
    std::string mode;  // as named
    float seconds = 0; // the match's length
    std::string score; // "3:2", empty when not known
};

// Every entry of the folder: its own recordings newest first, then the rest. One that cannot be
// read as a recording (damaged, cut short, another program's file, not a regular file,
// unreadable) is listed as damaged.
std::vector<RecordingEntry> listRecordings(const std::string& folder);
