// The recording file: what the writer writes the reader reads back; a file that is not a
// recording, is cut short, damaged or of another format version gets its problem, named in
// both languages.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "input/recorded_match.h"
#include "input/recording.h"
#include "tests/support/recording_edit.h"
#include "tests/support/test_files.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Not zero, because a file of the first format reads back with a behaviour digest of 0, and the
// tests must tell a digest that was read from one that is not known.
constexpr uint64_t SAMPLE_BEHAVIOUR = 0xB0B5B0B5B0B5B0B5ull;

// The same steps come back on each call, so a test can compare what it read with a second call
// instead of keeping what was written. 600 steps pass two digests, after steps 256 and 512, and
// leave 88 steps behind the last one.
std::vector<StepInput> sampleSteps() {
    std::vector<StepInput> steps;
    for (int i = 0; i < 600; ++i) {
        StepInput s;
        // The cast keeps the low eight bits: step 37 gives 259, stored as 3, so the bytes run
        // through high and low values alike.
        s.actions[0] = static_cast<uint8_t>(i * 7);
        // From step 256 on the difference is negative and wraps: 255 - 256 is -1, stored as 255.
        s.actions[1] = static_cast<uint8_t>(255 - i);
        // True at steps 3, 53 and so on up to 553, twelve in all, so the flag is seen both set and
        // clear.
        s.pause = i % 50 == 3;
        s.newRound = i == 400;
        // The clock has to keep rising, as the reader takes a clock that runs back for damage.
        // Step 300 stands at 7525 and step 301 at 7775, a gap of 250 ms where the others are 25.
        s.clock = 25.0f * (i + 1) + (i > 300 ? 225 : 0); // a lost display at step 300, bounded
        steps.push_back(s);
    }
    return steps;
}

// GoogleTest builds a new fixture for each test, so each has a directory of its own and no file of
// one test is met by another.
class RecordingFile : public testing::Test {
  protected:
    std::string path(const char* name) { return (directory.path() / name).string(); }

    // A whole recording of the sample steps with a digest every 256 steps.
    Bytes writeSample(const std::string& file) {
        RecordingWriter writer(file);
        EXPECT_TRUE(writer.ok());
        // The digest interval given here goes into the header; the digests themselves come from
        // the loop below, which has to keep to the same 256.
        writer.begin(0xC0FFEE, 256, 0x1122334455667788ull, SAMPLE_BEHAVIOUR);
        std::vector<StepInput> steps = sampleSteps();
        for (size_t i = 0; i < steps.size(); ++i) {
            writer.step(steps[i]);
            // A digest carries the number of steps before it, not an index: at i = 255 it is
            // written for 256 steps with the value 1255, at i = 511 for 512 steps with 1511.
            if ((i + 1) % 256 == 0)
                writer.digest(static_cast<uint32_t>(i + 1), 1000 + i);
        }
        // The named file is there to be read only after the recording has ended, so this must come
        // before the stream is opened.
        EXPECT_TRUE(writer.finish());
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    TemporaryWorkingDirectory directory;
};

TEST_F(RecordingFile, WhatTheWriterWritesTheReaderReadsBack) {
    writeSample(path("match.rec"));
    Recording read;
    ASSERT_EQ(loadRecording(path("match.rec"), read).error, RecordingError::None);
    // The writer puts the build identity into the header by itself; begin() is not given one.
    EXPECT_EQ(read.build, buildIdentity());
    EXPECT_EQ(read.behaviour, SAMPLE_BEHAVIOUR);
    EXPECT_EQ(read.seed, 0xC0FFEEu);
    EXPECT_EQ(read.digestEvery, 256u);
    EXPECT_EQ(read.startDigest, 0x1122334455667788ull);
    std::vector<StepInput> steps = sampleSteps();
    // Stops the test on a difference, since the loop below would otherwise index past the shorter
    // list.
    ASSERT_EQ(read.steps.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.steps[i].actions[0], steps[i].actions[0]);
        EXPECT_EQ(read.steps[i].actions[1], steps[i].actions[1]);
        EXPECT_EQ(read.steps[i].pause, steps[i].pause);
        EXPECT_EQ(read.steps[i].newRound, steps[i].newRound);
        // Exact equality holds for these floats: the clocks are whole numbers up to 15225, which a
        // float stores without rounding.
        EXPECT_EQ(read.steps[i].clock, steps[i].clock);
    }
    ASSERT_EQ(read.digests.size(), 2u);
    EXPECT_EQ(read.digests[0].steps, 256u);
    EXPECT_EQ(read.digests[1].digest, 1000u + 511);
}

// A match of a set length holds it before its first step; a file without it (as every file
// written before) is of endless rounds. Anywhere else, or out of 1 to 99, it is damage.
TEST_F(RecordingFile, TheMatchLengthIsReadBackAndAFileWithoutItHasEndlessRounds) {
    writeSample(path("endless.rec"));
    Recording read;
    ASSERT_EQ(loadRecording(path("endless.rec"), read).error, RecordingError::None);
    EXPECT_EQ(read.matchLength, 0u);

    // The lengths 0 and 100 lie just outside the range on either side, and 99 is its upper end.
    struct Case {
        const char* name;
        uint32_t length;
        bool afterAStep;
        RecordingError error;
    } cases[] = {
        {"first to 3", 3, false, RecordingError::None},
        {"first to 99", 99, false, RecordingError::None},
        {"after a step", 3, true, RecordingError::Damaged},
        {"of no rounds", 0, false, RecordingError::Damaged},
        {"of 100 rounds", 100, false, RecordingError::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWriter writer(path("length.rec"));
        // Called without a behaviour digest, which has a default. Each case writes the same file
        // anew.
        writer.begin(1, 256, 2);
        StepInput step;
        step.clock = 25;
        if (c.afterAStep)
            writer.step(step);
        writer.matchLength(c.length);
        writer.step(step);
        // The writer takes a length out of range or out of place and still finishes well; it is
        // the reader that refuses it.
        ASSERT_TRUE(writer.finish());
        ASSERT_EQ(loadRecording(path("length.rec"), read).error, c.error);
        if (c.error == RecordingError::None) {
            EXPECT_EQ(read.matchLength, c.length);
            EXPECT_EQ(read.steps.size(), 1u);
        }
    }
}

// The offsets of the sample's parts: magic 8, version 4, build length 2 and the build, behaviour
// digest 8, seed 4, digest interval 4, start digest 8, then the records.
size_t recordsStart() {
    // Summed at run time because the build identity varies in length; the other parts come to 38
    // bytes. The name is stored without a terminating zero. The sample has no match length, so its
    // first step begins right here.
    return 8 + 4 + 2 + std::strlen(buildIdentity()) + 8 + 4 + 4 + 8;
}

// Copies the value in the byte order of the machine, through memcpy because the offset need not be
// aligned. The caller has to see that four bytes exist at the offset.
void setU32(Bytes& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Puts the bits of the float in unchanged, so that even a NaN reaches the file.
void setF32(Bytes& bytes, size_t at, float value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// One way to spoil a good recording and what must come of it. The two texts are only searched for,
// so the wording around them may change.
struct BadFile {
    const char* name;
    // A plain function pointer, so the lambdas in the table can capture nothing and work on the
    // bytes alone.
    void (*damage)(Bytes&);
    RecordingError error;
    const char* terminal; // a part of the terminal's line
    const char* player;   // a part of the player's line (code page 1250)
};

// A step takes 8 bytes: its kind at 0, actions from 1, flags at 3 and the clock at 4. The offset
// recordsStart() + 8 * n finds step n only before the first digest, so n must stay below 256.
// Problems count steps from 1: writing 75 + 120e3 into the clock of step index 3, after a clock of
// 75, is reported as 120.0 s at step 4.
const BadFile BAD_FILES[] = {
    {"empty", [](Bytes& b) { b.clear(); }, RecordingError::NotARecording, "is not a duel recording",
     "nen\xed z\xe1znam z\xe1pasu"},
    {"a picture",
     [](Bytes& b) {
         // Twelve bytes, as long as the magic and the version together, so the wrong beginning
         // decides the answer and not a lack of bytes.
         b.assign({'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0, 0, 0});
     },
     RecordingError::NotARecording, "is not a duel recording", "nen\xed z\xe1znam"},
    {"another format version", [](Bytes& b) { setU32(b, 8, 7); }, RecordingError::OtherVersion,
     "is of format 7; this duel plays format 2", "z jin\xe9 verze hry (form\xe1t 7"},
    {"format version 0", [](Bytes& b) { setU32(b, 8, 0); }, RecordingError::OtherVersion,
     "is of format 0", "form\xe1t 0"},
    {"cut in the header", [](Bytes& b) { b.resize(20); }, RecordingError::CutShort, "is cut short",
     "ne\xfapln\xfd"},
    {"cut in a step", [](Bytes& b) { b.resize(recordsStart() + 8 * 10 + 3); },
     RecordingError::CutShort, "is cut short", "ne\xfapln\xfd"},
    {"cut inside its end record", [](Bytes& b) { b.resize(b.size() - 5); },
     RecordingError::CutShort, "is cut short", "ne\xfapln\xfd"},
    {"a changed action", [](Bytes& b) { b[recordsStart() + 8 * 42 + 1] ^= ACTION_FIRE; },
     RecordingError::Damaged, "is damaged", "po\x9akozen\xfd"},
    {"an unknown record", [](Bytes& b) { b[recordsStart() + 8 * 5] = 'X'; },
     RecordingError::Damaged, "is damaged", "po\x9akozen\xfd"},
    {"unknown step flags", [](Bytes& b) { b[recordsStart() + 3] = 0x80; }, RecordingError::Damaged,
     "is damaged", "po\x9akozen\xfd"},
    {"a clock that runs back", [](Bytes& b) { setF32(b, recordsStart() + 8 * 3 + 4, 1); },
     RecordingError::Damaged, "is damaged", "po\x9akozen\xfd"},
    {"a clock that is not a number",
     [](Bytes& b) { setF32(b, recordsStart() + 4, std::numeric_limits<float>::quiet_NaN()); },
     RecordingError::Damaged, "is damaged", "po\x9akozen\xfd"},
    {"a clock a day ahead", [](Bytes& b) { setF32(b, recordsStart() + 4, 86400e3f); },
     RecordingError::StepTooLong, "has a step of 86400.0 s (step 1)", "krok dlouh\xfd 86400,0 s"},
    {"a step of two minutes", [](Bytes& b) { setF32(b, recordsStart() + 8 * 3 + 4, 75 + 120e3f); },
     RecordingError::StepTooLong,
     "has a step of 120.0 s (step 4); this duel plays steps of at most",
     "krok dlouh\xfd 120,0 s (krok 4)"},
    {"an oversized build name", [](Bytes& b) { b[12] = 0xFF, b[13] = 0xFF; },
     RecordingError::Damaged, "is damaged", "po\x9akozen\xfd"},
    {"bytes after the end", [](Bytes& b) { b.push_back(0); }, RecordingError::Damaged, "is damaged",
     "po\x9akozen\xfd"},
};

TEST_F(RecordingFile, ABadFileGetsItsProblemInBothLanguages) {
    const Bytes good = writeSample(path("good.rec"));
    for (const BadFile& bad : BAD_FILES) {
        SCOPED_TRACE(bad.name);
        // Each case starts from a fresh copy, so damage does not add up from one case to the next.
        Bytes bytes = good;
        bad.damage(bytes);
        std::string file = path("bad.rec");
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before it is loaded. Opening it also empties the file of the case before, which may have
        // been longer.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Recording read;
        // A mark left on purpose: the loader has to reset the recording even when it fails, so 99
        // must have become 0 afterwards.
        read.seed = 99;
        RecordingProblem problem = loadRecording(file, read);
        EXPECT_EQ(problem.error, bad.error);
        EXPECT_TRUE(read.steps.empty());
        EXPECT_EQ(read.seed, 0u) << "a part of the bad file was kept";
        EXPECT_NE(recordingProblemText(problem, file).find(bad.terminal), std::string::npos)
            << recordingProblemText(problem, file);
        // The terminal's line has to name the file as well; of the player's line only the wording
        // is checked.
        EXPECT_NE(recordingProblemText(problem, file).find(file), std::string::npos);
        EXPECT_NE(recordingProblemNotice(problem, file).find(bad.player), std::string::npos)
            << recordingProblemNotice(problem, file);
    }
}

// A network match's digests leave the particles out; the replay has to know which kind it meets.
TEST_F(RecordingFile, TheKindOfEachDigestIsReadBack) {
    RecordingWriter writer(path("kinds.rec"));
    // A digest interval of 1, as a digest follows each of the two steps.
    writer.begin(1, 1, 2, SAMPLE_BEHAVIOUR);
    StepInput step;
    for (int i = 1; i <= 2; ++i) {
        step.clock = 25.0f * i;
        writer.step(step);
        // One digest of each kind in the same file, so a reader that gave all digests one kind
        // would fail on one of them.
        if (i == 1)
            writer.digest(1, 11);
        else
            writer.digestWithoutParticles(2, 22);
    }
    ASSERT_TRUE(writer.finish());
    Recording read;
    ASSERT_EQ(loadRecording(path("kinds.rec"), read).error, RecordingError::None);
    ASSERT_EQ(read.digests.size(), 2u);
    EXPECT_FALSE(read.digests[0].withoutParticles);
    EXPECT_EQ(read.digests[0].digest, 11u);
    EXPECT_TRUE(read.digests[1].withoutParticles);
    EXPECT_EQ(read.digests[1].digest, 22u);
}

// A file of the first format, written before recordings held the behaviour digest, reads
// with the digest not known and everything else as it was written.
TEST_F(RecordingFile, AFileOfTheFirstFormatIsReadWithoutABehaviourDigest) {
    writeSample(path("match.rec"));
    Recording written;
    ASSERT_EQ(loadRecording(path("match.rec"), written).error, RecordingError::None);
    // A build text that is not this program's, so the check below shows that the name comes from
    // the file and not from buildIdentity().
    written.build = "duel 0123abcd GNU 12.2.0 Release";
    writeFirstFormRecording(path("first.rec"), written);
    Recording read;
    ASSERT_EQ(loadRecording(path("first.rec"), read).error, RecordingError::None);
    // The recording handed to the helper still held SAMPLE_BEHAVIOUR; the first format has no
    // place for it, and 0 stands for not known.
    EXPECT_EQ(read.behaviour, 0u);
    EXPECT_EQ(read.build, written.build);
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.startDigest, written.startDigest);
    EXPECT_EQ(read.steps.size(), written.steps.size());
    ASSERT_EQ(read.digests.size(), written.digests.size());
    EXPECT_EQ(read.digests.back().digest, written.digests.back().digest);
    EXPECT_FALSE(read.endMissing);
}

// The replay's warning: a recording that holds the behaviour digest is judged by it alone;
// one without it by the build identity, as before.
TEST(OtherBuildWarning, ComparesTheBehaviourDigestWhereTheRecordingHoldsIt) {
    const uint64_t own = 0x0123456789abcdefull;
    // Flipping the lowest bit of the digest turns its last digit from f to e, and the text must
    // show all sixteen digits with the leading zero. A control character from the file must come
    // out as the visible text \x1b, so that it cannot act on the terminal.
    const struct {
        const char* name;
        const char* build;
        uint64_t behaviour;
        const char* warning; // a part of it, or null for none
    } cases[] = {
        {"this program", buildIdentity(), own, nullptr},
        {"another commit that behaves the same", "duel 0000 GNU 12.2.0 Debug", own, nullptr},
        {"this build text, behaving otherwise", buildIdentity(), own ^ 1,
         "its match behaves as 0123456789abcdee, this program's as 0123456789abcdef"},
        {"the first format by this build", buildIdentity(), 0, nullptr},
        {"the first format by another build", "duel 0000 GNU 12.2.0 Debug", 0,
         "made by duel 0000 GNU 12.2.0 Debug, this is "},
        {"a build text with a control character", "duel\x1b[2J", 0, "made by duel\\x1b[2J"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recording recording;
        recording.build = c.build;
        recording.behaviour = c.behaviour;
        std::string warning = otherBuildWarning(recording, own);
        // No warning is an empty string, while the table marks that case with null.
        if (!c.warning) {
            EXPECT_EQ(warning, "");
        } else {
            EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
            EXPECT_NE(warning.find("its digests may part"), std::string::npos) << warning;
        }
    }
}

TEST_F(RecordingFile, AFileThatCannotBeARecordingIsNotRead) {
    std::filesystem::create_directory(path("folder.rec"));
    {
        // Sparse: larger than any recording, without the bytes on disk.
        std::ofstream(path("huge.rec")) << "DUELREC";
        // One byte over the limit. The file begins like a recording, but its size alone must get
        // it refused.
        ASSERT_EQ(truncate(path("huge.rec").c_str(), RECORDING_MAX_BYTES + 1), 0);
    }
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a loader
    // that simply opened it would hang the test.
    ASSERT_EQ(mkfifo(path("pipe.rec").c_str(), 0600), 0);
    const struct {
        const char* name;
        RecordingError error;
        const char* terminal;
    } cases[] = {
        {"missing.rec", RecordingError::CannotOpen, "cannot open the recording"},
        {"folder.rec", RecordingError::NotRegularFile, "is not a regular file"},
        {"pipe.rec", RecordingError::NotRegularFile, "is not a regular file"},
        {"huge.rec", RecordingError::TooLarge, "is too large for a recording"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recording read;
        RecordingProblem problem = loadRecording(path(c.name), read);
        EXPECT_EQ(problem.error, c.error);
        EXPECT_NE(recordingProblemText(problem, path(c.name)).find(c.terminal), std::string::npos);
        EXPECT_FALSE(recordingProblemNotice(problem, path(c.name)).empty());
    }
}

TEST_F(RecordingFile, AMatchEndedBeforeItsFirstStepIsARecordingOfNoSteps) {
    RecordingWriter writer(path("short.rec"));
    RecordingDriver driver(writer, RECORDING_DIGEST_EVERY);
    // No frame has run and the test has not called begin(), yet the finished file must have a
    // whole header, with the digest interval that was given to the driver.
    EXPECT_TRUE(driver.finish());
    Recording read;
    ASSERT_EQ(loadRecording(path("short.rec"), read).error, RecordingError::None);
    EXPECT_TRUE(read.steps.empty());
    EXPECT_EQ(read.digestEvery, RECORDING_DIGEST_EVERY);
}

TEST_F(RecordingFile, AWriterThatCannotOpenItsFileSaysSo) {
    RecordingWriter writer(path("no/such/folder/match.rec"));
    EXPECT_FALSE(writer.ok());
    // Calls on a writer without a file must do no harm; a caller may go through the whole match
    // and learn of the failure again from finish().
    writer.begin(1, 1, 1);
    writer.step(StepInput{});
    EXPECT_FALSE(writer.finish());
}

} // namespace
