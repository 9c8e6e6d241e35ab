// The recordings folder: names by date and mode and then score, the newest 50 kept, and a list in
// which whatever cannot be read as a recording is damaged, never a stop.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "menu/recordings_folder.h"
#include "tests/support/recording_edit.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Checks how recordings are named, where their folder lies, which ones are pruned and how the
// folder is listed. The tests work on real files in a temporary directory, with names made from
// fixed December 2026 times so that the expected order is known. Year, month, day and time run
// from the largest unit to the smallest in a name, so sorting by name is sorting by time.
std::tm at(int day, int hour, int minute, int second) {
    std::tm time = {};
    time.tm_year = 2026 - 1900;
    // Months in std::tm count from 0, so 11 is December and appears as 12 in the names.
    time.tm_mon = 11;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// A recording of a few steps, 25 ms apart.
Recording shortMatch(int steps) {
    Recording recording;
    recording.build = "test";
    recording.digestEvery = 256;
    for (int i = 0; i < steps; ++i) {
        StepInput step;
        // The clock is in milliseconds and the first step is at 25, so 80 steps end at 2000, which
        // the list test expects as 2 seconds.
        step.clock = 25.0f * float(i + 1);
        recording.steps.push_back(step);
    }
    return recording;
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(RecordingNames, DateModeAndScore) {
    EXPECT_EQ(recordingName(at(25, 18, 4, 9), "local"), "2026-12-25_18-04-09_local.rec");
    EXPECT_EQ(scoredName("2026-12-25_18-04-09_local.rec", 3, 2),
              "2026-12-25_18-04-09_local_3-2.rec");
}

TEST(RecordingsFolderPlace, FromTheDataHomeOrHome) {
    std::map<std::string, const char*> variables;
    // The lambda stands in for getenv, with a null pointer for an unset variable. It holds the map
    // by reference, so each change below is seen by the next call.
    auto environment = [&](const char* name) {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second;
    };
    EXPECT_EQ(recordingsFolder(environment), "");
    variables["HOME"] = "/home/p";
    EXPECT_EQ(recordingsFolder(environment), "/home/p/.local/share/duel/recordings");
    // A relative data home is passed over and the path under HOME is used again; only an absolute
    // one takes precedence.
    variables["XDG_DATA_HOME"] = "relative/data";
    EXPECT_EQ(recordingsFolder(environment), "/home/p/.local/share/duel/recordings");
    variables["XDG_DATA_HOME"] = "/data";
    EXPECT_EQ(recordingsFolder(environment), "/data/duel/recordings");
}

TEST(RecordingsFolderKeeps, TheNewestFiftyOfFiftyOne) {
    TemporaryWorkingDirectory folder;
    const std::string path = folder.path().string();
    // The files are one hour apart: i = 0 is day 1 at 0:00, i = 24 is day 2 at 0:00, and the last,
    // i = 50, is day 3 at 2:00. Those two ends are the names checked after pruning.
    for (int i = 0; i < 51; ++i)
        writeText(folder.path() / recordingName(at(1 + i / 24, i % 24, 0, 0), "local"), "x");
    writeText(folder.path() / "notes.txt", "not a recording of ours");
    pruneRecordings(path, RECORDINGS_KEPT);
    int left = 0;
    // Only names ending in .rec are counted, as notes.txt is in the folder too.
    for (const fs::directory_entry& entry : fs::directory_iterator(path))
        left += entry.path().extension() == ".rec";
    EXPECT_EQ(left, 50);
    EXPECT_FALSE(fs::exists(folder.path() / recordingName(at(1, 0, 0, 0), "local")))
        << "the oldest goes";
    EXPECT_TRUE(fs::exists(folder.path() / recordingName(at(3, 2, 0, 0), "local")));
    EXPECT_TRUE(fs::exists(folder.path() / "notes.txt")) << "other files stay";
}

TEST(RecordingsFolderList, WhatCannotBeReadIsDamagedAndListed) {
    TemporaryWorkingDirectory folder;
    const fs::path dir = folder.path();
    writeRecording((dir / "2026-12-24_10-00-00_local_3-2.rec").string(), shortMatch(80));
    writeRecording((dir / "2026-12-25_10-00-00_computer-hard.rec").string(), shortMatch(40));
    writeRecording((dir / "2026-12-23_10-00-00_local.rec").string(), shortMatch(40));
    // Cut short: the last third of a good recording gone.
    {
        const fs::path cut = dir / "2026-12-23_10-00-00_local.rec";
        fs::resize_file(cut, fs::file_size(cut) * 2 / 3);
    }
    writeText(dir / "2026-12-22_10-00-00_local.rec", "DUELREC\x1a garbage after the magic");
    writeText(dir / "holiday.jpg", "\xff\xd8\xff\xe0 another program's file");
    // Opening a pipe for reading normally blocks until somebody writes to it. Nobody does here, so
    // a listing that simply opened it would hang.
    ASSERT_EQ(mkfifo((dir / "pipe.rec").c_str(), 0600), 0);
    // The link's target does not exist, so the name is found in the folder but cannot be opened.
    fs::create_symlink(dir / "gone.rec", dir / "unreadable.rec");
    writeRecording((dir / "locked.rec").string(), shortMatch(10));
    chmod((dir / "locked.rec").c_str(), 0);

    std::vector<RecordingEntry> entries = listRecordings(dir.string());
    // Entries are looked up by name, because only the places of the two newest are checked by
    // position.
    std::map<std::string, RecordingEntry> byName;
    for (const RecordingEntry& entry : entries)
        byName[entry.name] = entry;
    // Eight names were put in the folder, and damaged ones count as well. Stopping here on a
    // mismatch also protects the indexing below.
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].name, "2026-12-25_10-00-00_computer-hard.rec") << "newest first";
    EXPECT_EQ(entries[1].name, "2026-12-24_10-00-00_local_3-2.rec");

    const RecordingEntry& scored = byName["2026-12-24_10-00-00_local_3-2.rec"];
    EXPECT_FALSE(scored.damaged);
    EXPECT_EQ(scored.date, "24. 12. 2026 10:00");
    EXPECT_EQ(scored.mode, "local");
    EXPECT_EQ(scored.score, "3:2");
    EXPECT_NEAR(scored.seconds, 2.0f, 0.01f);
    EXPECT_EQ(byName["2026-12-25_10-00-00_computer-hard.rec"].mode, "computer-hard");
    // A name without a score part gives an empty score, and the hyphen in computer-hard stays part
    // of the mode.
    EXPECT_EQ(byName["2026-12-25_10-00-00_computer-hard.rec"].score, "");

    for (const char* name : {"2026-12-23_10-00-00_local.rec", "2026-12-22_10-00-00_local.rec",
                             "holiday.jpg", "pipe.rec", "unreadable.rec"})
        EXPECT_TRUE(byName[name].damaged) << name;
    // Root reads a file whatever its mode says.
    EXPECT_EQ(byName["locked.rec"].damaged, geteuid() != 0);
}

TEST(RecordingsFolderList, AMissingFolderListsNothing) {
    EXPECT_TRUE(listRecordings("/nonexistent/duel/recordings").empty());
}

TEST(RecordingsFolderPrepare, MadeOrSaidWhyNot) {
    TemporaryWorkingDirectory folder;
    std::string why;
    EXPECT_TRUE(prepareRecordingsFolder((folder.path() / "a/b/recordings").string(), why));
    EXPECT_TRUE(fs::is_directory(folder.path() / "a/b/recordings"));
    // A plain file stands where a parent directory is needed, so the folder cannot be created
    // inside it.
    writeText(folder.path() / "file", "");
    EXPECT_FALSE(prepareRecordingsFolder((folder.path() / "file/recordings").string(), why));
    EXPECT_FALSE(why.empty());
    // An empty path is what recordingsFolder gives when neither variable is set, and it must be
    // refused.
    EXPECT_FALSE(prepareRecordingsFolder("", why));
}

} // namespace
