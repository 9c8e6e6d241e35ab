// Writing a recording: into a file of its own beside the named one, which takes the name only
// when the recording ends; whole records on the disk as the match goes on; no file but a
// regular one; a full disk keeping what was written. And reading a recording that lost its end.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/recording.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Enough for three digests, and at 8 bytes a step for 2400 bytes of steps, well over the size
// limit that the full disk test sets.
constexpr int STEPS = 300;

// Depends on the index alone, so a range of steps can be written in any test with clocks that rise
// by 25 ms. The actions wrap at 256: step 86 gives 258 for the second, stored as 2.
StepInput stepAt(int i) {
    StepInput step;
    step.actions[0] = static_cast<uint8_t>(i);
    step.actions[1] = static_cast<uint8_t>(i * 3);
    step.clock = 25.0f * (i + 1);
    return step;
}

// Writes the steps from..to (a digest after every 100th).
void writeSteps(RecordingWriter& writer, int from, int to) {
    // The range leaves out its end: 0 to 150 writes 150 steps and one digest, made at i = 99 for
    // 100 steps with the value 5099. The interval of 100 has to match the one given to begin().
    for (int i = from; i < to; ++i) {
        writer.step(stepAt(i));
        if ((i + 1) % 100 == 0)
            writer.digest(static_cast<uint32_t>(i + 1), 5000u + i);
    }
}

// A file that cannot be opened gives no bytes rather than an error.
Bytes bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no set order, so the names are sorted to be compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// The file beside the named one that the writer writes into.
fs::path partialFile(const fs::path& folder, const std::string& named) {
    // Takes the first other name it meets, so it is right only in a folder that holds nothing
    // besides the named file and the one being written.
    for (const std::string& name : namesIn(folder))
        if (name != named)
            return folder / name;
    return {};
}

class RecordingWrites : public testing::Test {
  protected:
    fs::path file(const char* name) { return directory.path() / name; }
    TemporaryWorkingDirectory directory;
};

TEST_F(RecordingWrites, TheNamedFileIsReplacedOnlyWhenTheRecordingEnds) {
    std::ofstream(file("match.rec")) << "the last match";
    RecordingWriter writer(file("match.rec").string());
    ASSERT_TRUE(writer.ok());
    writer.begin(7, 100, 9);
    writeSteps(writer, 0, STEPS);
    // All steps and digests have been handed over by now and only the end is lacking, yet the old
    // text must still be there.
    EXPECT_EQ(textOf(file("match.rec")), "the last match") << "replaced before the end";
    ASSERT_TRUE(writer.finish());
    // The file written beside it must be gone under its own name once the recording has ended.
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"match.rec"});
    Recording read;
    ASSERT_EQ(loadRecording(file("match.rec").string(), read).error, RecordingError::None);
    EXPECT_EQ(read.steps.size(), size_t(STEPS));
    EXPECT_FALSE(read.endMissing);
}

TEST_F(RecordingWrites, AnAbandonedRecordingLeavesTheNamedFileAsItWas) {
    for (bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "over a file" : "no file before");
        // Clears what the first pass left; removing a file that is not there is no error.
        fs::remove(file("match.rec"));
        if (existed)
            std::ofstream(file("match.rec")) << "the last match";
        {
            RecordingWriter writer(file("match.rec").string());
            ASSERT_TRUE(writer.ok());
            writer.begin(7, 100, 9);
            writer.abandon();
        }
        // Counts the whole folder, so a partial file left behind by abandon() would show up as one
        // too many.
        EXPECT_EQ(namesIn(directory.path()).size(), existed ? 1u : 0u);
        if (existed) {
            EXPECT_EQ(textOf(file("match.rec")), "the last match");
        }
    }
}

TEST_F(RecordingWrites, WholeRecordsReachTheDiskWhileTheMatchIsPlayed) {
    // Flushed after every record; a killed program leaves this file.
    RecordingWriter writer(file("match.rec").string(), 0);
    ASSERT_TRUE(writer.ok());
    writer.begin(7, 100, 9);
    writeSteps(writer, 0, 150);
    fs::path partial = partialFile(directory.path(), "match.rec");
    ASSERT_FALSE(partial.empty()) << "no file written beside match.rec";
    Recording read;
    // Read while the writer still has it open and before any end record, as a killed program would
    // have left it.
    ASSERT_EQ(loadRecording(partial.string(), read).error, RecordingError::None);
    EXPECT_TRUE(read.endMissing);
    EXPECT_EQ(read.steps.size(), 150u);
    EXPECT_EQ(read.digests.size(), 1u);
    writer.abandon();
}

TEST_F(RecordingWrites, OnlyARegularFileOrNoneIsRecordedInto) {
    fs::create_directory(file("folder.rec"));
    ASSERT_EQ(mkfifo(file("pipe.rec").c_str(), 0600), 0);
    for (const std::string& target :
         {file("folder.rec").string(), file("pipe.rec").string(), std::string("/dev/null")}) {
        SCOPED_TRACE(target);
        RecordingWriter writer(target);
        EXPECT_FALSE(writer.ok());
        EXPECT_NE(writer.problem().find("is not a regular file"), std::string::npos)
            << writer.problem();
        EXPECT_FALSE(writer.finish());
    }
    // The refused targets are untouched and no partial file was made beside them.
    EXPECT_EQ(namesIn(directory.path()), (std::vector<std::string>{"folder.rec", "pipe.rec"}));
    // A folder that does not exist is another problem than a target of the wrong kind, and has its
    // own text.
    RecordingWriter missingFolder(file("no/such/folder.rec").string());
    EXPECT_FALSE(missingFolder.ok());
    EXPECT_NE(missingFolder.problem().find("cannot write the recording"), std::string::npos)
        << missingFolder.problem();
}

TEST_F(RecordingWrites, AFullDiskEndsTheWritesAndKeepsTheWholeRecordsWritten) {
    RecordingWriter writer(file("match.rec").string(), 0);
    ASSERT_TRUE(writer.ok());
    {
        // The limit lasts for this block, so it also covers finish(). With a header of 70 bytes,
        // for example, 1430 remain: 100 steps and a digest take 813, and 77 more steps take 616,
        // which makes 177 whole steps.
        FileSizeLimit limit(1500);
        writer.begin(7, 100, 9);
        writeSteps(writer, 0, STEPS);
        EXPECT_TRUE(writer.writeFailed());
        // Reports the failure, but the file still takes its name with what was written, as the
        // checks below show.
        EXPECT_FALSE(writer.finish());
    }
    EXPECT_EQ(namesIn(directory.path()), std::vector<std::string>{"match.rec"});
    EXPECT_LE(fs::file_size(file("match.rec")), 1500u);
    Recording read;
    ASSERT_EQ(loadRecording(file("match.rec").string(), read).error, RecordingError::None);
    EXPECT_TRUE(read.endMissing);
    EXPECT_GT(read.steps.size(), 100u);
    EXPECT_LT(read.steps.size(), size_t(STEPS));
    // The count is of the steps that are in the file, not of those passed to step().
    EXPECT_EQ(writer.stepsKept(), read.steps.size());
}

// A file cut after any whole record is played up to there; one cut inside a record is not.
TEST_F(RecordingWrites, ARecordingCutAfterAWholeRecordGivesItsWholeRecords) {
    {
        RecordingWriter writer(file("whole.rec").string());
        writer.begin(7, 100, 9);
        writeSteps(writer, 0, STEPS);
        ASSERT_TRUE(writer.finish());
    }
    const Bytes whole = bytesOf(file("whole.rec"));
    // Worked out from the end, so the length of the build name does not matter: 300 steps of 8
    // bytes, three digests of 13 and the end record of 13 are taken off.
    const size_t header = whole.size() - STEPS * 8 - 3 * 13 - 13;
    const struct {
        const char* what;
        size_t size;
        RecordingError error;
        size_t steps;
        size_t digests;
    } cases[] = {
        {"the header alone", header, RecordingError::None, 0, 0},
        {"after ten steps", header + 10 * 8, RecordingError::None, 10, 0},
        {"after the first digest", header + 100 * 8 + 13, RecordingError::None, 100, 1},
        {"without the end record", whole.size() - 13, RecordingError::None, STEPS, 3},
        {"inside a step", header + 10 * 8 + 5, RecordingError::CutShort, 0, 0},
        {"inside the end record", whole.size() - 4, RecordingError::CutShort, 0, 0},
        {"inside the header", header - 3, RecordingError::CutShort, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recording read;
        // Passing a smaller size cuts the recording without copying it; the parser must not look
        // beyond that size.
        RecordingProblem problem = parseRecording(whole.data(), c.size, read);
        EXPECT_EQ(problem.error, c.error);
        EXPECT_EQ(read.steps.size(), c.steps);
        EXPECT_EQ(read.digests.size(), c.digests);
        // Each cut here removes at least part of the end record, so a recording that is accepted
        // must say its end is missing. A refused one comes back reset, with the flag clear and no
        // steps.
        EXPECT_EQ(read.endMissing, c.error == RecordingError::None);
    }
}

} // namespace
