// A recorded match: the build that played it, the seed, every step's input (round starts
// included) and, every few hundred steps, the state digest after the step.
//
// The file, little-endian: the magic "DUELREC" and 0x1A; the format version (u32); the build
// identity (u16 length, at most 200 bytes); from version 2 on the behaviour digest of the
// program that played it (u64, input/behaviour_digest.h; 0: not known); the seed (u32); the
// digest interval (u32); the digest before the first step (u64). Then records, each a tag
// byte: 'S' a step (player 0's actions, player 1's, flags: 1 pause, 2 next round; the clock as
// f32); 'D' a digest (the steps so far, u32; the digest, u64); from version 2 on also 'C', the
// same for the digest of the state without the cosmetic particles (a network match's,
// input/match_state.h); 'E' the end (the steps, u32; the FNV-1a digest of every byte before
// the 'E', u64), the last bytes of the file. A file that ends after a whole record without the
// end record is read as far as it goes. A match of a set length has, before its first step,
// 'M' the rounds to win it (u32, 1 to 99); without it, as in the files written before, the
// rounds are endless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "input/step_input.h"

constexpr uint32_t RECORDING_VERSION = 2;
// The oldest format this build still reads: version 1 has no behaviour digest.
constexpr uint32_t RECORDING_OLDEST_VERSION = 1;
// A step's clock may run at most this far past the one before it: the match runs no step
// further than MAX_STEP_MILLISECONDS, and twice that leaves room for the rounding of the clock
// the bounded step was written with. A recording with a longer step (the display lost, in an
// older duel) is refused: played with the bound, it would part from its digests there.
constexpr float RECORDING_MAX_STEP_MS = 2 * MAX_STEP_MILLISECONDS;
constexpr size_t RECORDING_MAX_BYTES = 64u << 20;
constexpr size_t RECORDING_MAX_BUILD = 200;

struct RecordedDigest {
    uint32_t steps; // the digest after this many steps
    uint64_t digest;
    bool withoutParticles = false; // matchStateDigestWithoutParticles rather than matchStateDigest
};

struct Recording {
    std::string build;
    uint64_t behaviour = 0; // 0: not known (a file of version 1)
    uint32_t seed = 0;
    uint32_t digestEvery = 0;
    uint64_t startDigest = 0;
    uint32_t matchLength = 0; // the rounds to win the match; 0: endless
    std::vector<StepInput> steps;
    std::vector<RecordedDigest> digests;
    // The file ended after a whole record without its end record (the program was ended or
    // the disk was full): the steps are those it holds.
    bool endMissing = false;
};

enum class RecordingError {
    None,
    CannotOpen,
    NotRegularFile,
    TooLarge,
    NotARecording,
    OtherVersion,
    CutShort,
    Damaged,
    StepTooLong,
};

struct RecordingProblem {
    RecordingError error = RecordingError::None;
    uint32_t version = 0; // the file's format version, for OtherVersion
    // For StepTooLong: the step (from 1) and the game time it spans.
    uint32_t step = 0;
    float stepMilliseconds = 0;
};

// Reads a recording from bytes; on failure the problem says why and the recording is empty.
RecordingProblem parseRecording(const unsigned char* data, size_t size, Recording& out);
// Reads a recording file (a regular file of at most RECORDING_MAX_BYTES).
RecordingProblem loadRecording(const std::string& path, Recording& out);
// The problem in one line: for the terminal (English) and for the player (Czech, code page
// 1250), naming the file.
std::string recordingProblemText(const RecordingProblem& problem, const std::string& path);
std::string recordingProblemNotice(const RecordingProblem& problem, const std::string& path);

// The identity of this build (commit, compiler, build type), written into recordings for
// people.
const char* buildIdentity();

// What the replay says of a recording made by another program (English, for the terminal),
// or empty. A recording that holds its behaviour digest is compared by it with this program's
// (behaviour); an older one by the build identity.
std::string otherBuildWarning(const Recording& recording, uint64_t behaviour);

// Writes a recording as the match is played, into a file of its own beside the named one
// (the name with ".<pid>.part"), which takes the name when the recording ends. Whole records
// reach the file at least every flushMilliseconds; a program ended on the way leaves that file
// with them. Once a write fails (a full disk) nothing more is written and the file keeps the
// whole records written before.
class RecordingWriter {
  public:
    // Makes the file beside path; ok() tells whether it could, problem() why not. Only a
    // regular file, or none, may stand at path.
    explicit RecordingWriter(const std::string& path, int flushMilliseconds = 1000);
    // Abandons the recording unless it was finished.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    bool ok() const { return file >= 0 && !failed; }
    // Why the file could not be made: "'PATH' is not a regular file" or "cannot write the
    // recording 'PATH': REASON".
    const std::string& problem() const { return problemText; }
    // The same for the player (code page 1250).
    const std::string& problemNotice() const { return problemNoticeText; }
    // behaviour: the digest of the program that plays the match (0: not known).
    void begin(uint32_t seed, uint32_t digestEvery, uint64_t startDigest, uint64_t behaviour = 0);
    // Right after begin, for a match of a set length.
    void matchLength(uint32_t roundsToWin);
    void step(const StepInput& input);
    void digest(uint32_t steps, uint64_t value);
    // A digest of the state without the particles.
    void digestWithoutParticles(uint32_t steps, uint64_t value);
    // Writes the end record and renames the file over path; false when any write failed
    // (what was written then takes the name all the same).
    bool finish();
    // Removes the file; path stays as it was.
    void abandon();
    // Writes the whole records held now, when no more will come for a while.
    void flush();

    // A write failed: the disk is full (writeError ENOSPC, EDQUOT or EFBIG) or another error.
    bool writeFailed() const { return failed; }
    int writeError() const { return error; }
    // The steps the file holds whole.
    uint32_t stepsKept() const { return keptSteps; }

  private:
    void put(const void* data, size_t size);
    template <class T> void putValue(T value) { put(&value, sizeof value); }
    // Ends a record: writes the whole records held when the flush is due (or always).
    void endRecord(bool always = false);

    std::string path;
    std::string partPath;
    int file = -1;
    int flushMilliseconds;
    int64_t lastFlush = 0;
    size_t written = 0;              // bytes in the file, whole records
    std::vector<unsigned char> held; // whole records not written yet
    uint32_t heldSteps = 0;
    bool failed = false;
    int error = 0;
    uint32_t steps = 0;
    uint32_t keptSteps = 0;
    uint64_t checksum;
    std::string problemText;
    std::string problemNoticeText;
};
