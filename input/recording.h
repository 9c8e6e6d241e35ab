// A recorded match: the build that played it, the seed, every step's input (round starts
// included) and, every few hundred steps, the state digest after the step.
//
// The file, little-endian: the magic "DUELREC" and 0x1A; the format version (u32); the build
// identity (u16 length, at most 200 bytes); the seed (u32); the digest interval (u32); the
// digest before the first step (u64). Then records, each a tag byte: 'S' a step (player 0's
// actions, player 1's, flags: 1 pause, 2 next round; the clock as f32); 'D' a digest (the
// steps so far, u32; the digest, u64); 'E' the end (the steps, u32; the FNV-1a digest of
// every byte before the 'E', u64), the last bytes of the file. A match of a set length has,
// before its first step, 'M' the rounds to win it (u32, 1 to 99); without it, as in the
// files written before, the rounds are endless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "input/step_input.h"

constexpr uint32_t RECORDING_VERSION = 1;
// A step's clock may run at most this far past the one before it. The display is lost while
// the full-screen game is away from the focus, and the first step after it spans all that
// time; an hour leaves room for that and keeps a crafted file from asking for more.
constexpr float RECORDING_MAX_STEP_MS = 3600e3f;
constexpr size_t RECORDING_MAX_BYTES = 64u << 20;
constexpr size_t RECORDING_MAX_BUILD = 200;

struct RecordedDigest {
    uint32_t steps; // the digest after this many steps
    uint64_t digest;
};

struct Recording {
    std::string build;
    uint32_t seed = 0;
    uint32_t digestEvery = 0;
    uint64_t startDigest = 0;
    uint32_t matchLength = 0; // the rounds to win the match; 0: endless
    std::vector<StepInput> steps;
    std::vector<RecordedDigest> digests;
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
};

struct RecordingProblem {
    RecordingError error = RecordingError::None;
    uint32_t version = 0; // the file's format version, for OtherVersion
};

// Reads a recording from bytes; on failure the problem says why and the recording is empty.
RecordingProblem parseRecording(const unsigned char* data, size_t size, Recording& out);
// Reads a recording file (a regular file of at most RECORDING_MAX_BYTES).
RecordingProblem loadRecording(const std::string& path, Recording& out);
// The problem in one line: for the terminal (English) and for the player (Czech, code page
// 1250), naming the file.
std::string recordingProblemText(const RecordingProblem& problem, const std::string& path);
std::string recordingProblemNotice(const RecordingProblem& problem, const std::string& path);

// The identity of this build, written into recordings.
const char* buildIdentity();

// Writes a recording as the match is played.
class RecordingWriter {
  public:
    // Opens (and truncates) the file; ok() tells whether it could.
    explicit RecordingWriter(const std::string& path);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    bool ok() const { return file != nullptr && !failed; }
    void begin(uint32_t seed, uint32_t digestEvery, uint64_t startDigest);
    // Right after begin, for a match of a set length.
    void matchLength(uint32_t roundsToWin);
    void step(const StepInput& input);
    void digest(uint32_t steps, uint64_t value);
    // Writes the end record and closes the file; false when any write failed.
    bool finish();

  private:
    void put(const void* data, size_t size);
    template <class T> void putValue(T value) { put(&value, sizeof value); }

    std::FILE* file = nullptr;
    bool failed = false;
    uint32_t steps = 0;
    uint64_t checksum;
};
