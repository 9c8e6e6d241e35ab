// Reading and writing the recording file: every count and value is checked against the bytes
// that are there before it is used, so a damaged or hostile file ends in a problem, not in a
// large allocation or a read past its end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "input/fnv1a.h"
#include "input/recording.h"
#include "input/rounds.h"

static_assert(std::endian::native == std::endian::little, "the file is written as it is held");

namespace {

constexpr unsigned char MAGIC[8] = {'D', 'U', 'E', 'L', 'R', 'E', 'C', 0x1A};
constexpr unsigned char TAG_STEP = 'S';
constexpr unsigned char TAG_DIGEST = 'D';
constexpr unsigned char TAG_END = 'E';
constexpr unsigned char TAG_MATCH = 'M';

constexpr uint8_t FLAG_PAUSE = 1;
constexpr uint8_t FLAG_NEW_ROUND = 2;

class Bytes {
  public:
    Bytes(const unsigned char* data, size_t size) : data(data), size(size) {}
    template <class T> bool take(T& value) {
        if (sizeof value > size - offset)
            return false;
        std::memcpy(&value, data + offset, sizeof value);
        offset += sizeof value;
        return true;
    }
    bool take(std::string& text, size_t length) {
        if (length > size - offset)
            return false;
        text.assign(reinterpret_cast<const char*>(data + offset), length);
        offset += length;
        return true;
    }
    size_t at() const { return offset; }
    bool atEnd() const { return offset == size; }

  private:
    const unsigned char* data;
    size_t size;
    size_t offset = 0;
};

// At most size bytes of the open file: no more than the size seen, whatever it has grown to.
std::vector<unsigned char> readUpTo(int file, size_t size) {
    std::vector<unsigned char> bytes(size);
    size_t done = 0;
    while (done < size) {
        ssize_t got = read(file, bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

RecordingProblem problem(RecordingError error, uint32_t version = 0) {
    return {error, version};
}

bool validClock(float clock, float previous) {
    return std::isfinite(clock) && clock >= previous && clock - previous <= RECORDING_MAX_STEP_MS;
}

RecordingProblem parseRecords(Bytes& in, const unsigned char* data, Recording& out) {
    float previousClock = 0;
    for (;;) {
        unsigned char tag = 0;
        if (!in.take(tag))
            return problem(RecordingError::CutShort);
        if (tag == TAG_STEP) {
            StepInput step;
            uint8_t flags = 0;
            if (!in.take(step.actions[0]) || !in.take(step.actions[1]) || !in.take(flags) ||
                !in.take(step.clock))
                return problem(RecordingError::CutShort);
            if ((flags & ~(FLAG_PAUSE | FLAG_NEW_ROUND)) || !validClock(step.clock, previousClock))
                return problem(RecordingError::Damaged);
            step.pause = (flags & FLAG_PAUSE) ? 1 : 0;
            step.newRound = (flags & FLAG_NEW_ROUND) ? 1 : 0;
            previousClock = step.clock;
            out.steps.push_back(step);
        } else if (tag == TAG_DIGEST) {
            RecordedDigest digest;
            if (!in.take(digest.steps) || !in.take(digest.digest))
                return problem(RecordingError::CutShort);
            bool inOrder = out.digests.empty() || out.digests.back().steps < digest.steps;
            if (digest.steps != out.steps.size() || digest.steps == 0 || !inOrder)
                return problem(RecordingError::Damaged);
            out.digests.push_back(digest);
        } else if (tag == TAG_MATCH) {
            uint32_t rounds = 0;
            if (!in.take(rounds))
                return problem(RecordingError::CutShort);
            bool first = out.steps.empty() && out.digests.empty() && out.matchLength == 0;
            if (!first || rounds == 0 || rounds > uint32_t(LONGEST_MATCH))
                return problem(RecordingError::Damaged);
            out.matchLength = rounds;
        } else if (tag == TAG_END) {
            size_t checked = in.at() - 1;
            uint32_t steps = 0;
            uint64_t checksum = 0;
            if (!in.take(steps) || !in.take(checksum))
                return problem(RecordingError::CutShort);
            if (steps != out.steps.size() || !in.atEnd() ||
                checksum != fnv1a(FNV1A_START, data, checked))
                return problem(RecordingError::Damaged);
            return problem(RecordingError::None);
        } else {
            return problem(RecordingError::Damaged);
        }
    }
}

void quote(std::string& text, const std::string& path) {
    text += '\'';
    text += path;
    text += '\'';
}

} // namespace

RecordingProblem parseRecording(const unsigned char* data, size_t size, Recording& out) {
    out = Recording{};
    Bytes in(data, size);
    unsigned char magic[sizeof MAGIC] = {};
    for (unsigned char& byte : magic)
        if (!in.take(byte))
            return problem(RecordingError::NotARecording);
    if (std::memcmp(magic, MAGIC, sizeof MAGIC) != 0)
        return problem(RecordingError::NotARecording);
    uint32_t version = 0;
    if (!in.take(version))
        return problem(RecordingError::CutShort);
    if (version != RECORDING_VERSION)
        return problem(RecordingError::OtherVersion, version);
    uint16_t buildLength = 0;
    if (!in.take(buildLength))
        return problem(RecordingError::CutShort);
    if (buildLength > RECORDING_MAX_BUILD)
        return problem(RecordingError::Damaged);
    Recording read;
    if (!in.take(read.build, buildLength) || !in.take(read.seed) || !in.take(read.digestEvery) ||
        !in.take(read.startDigest))
        return problem(RecordingError::CutShort);
    RecordingProblem result = parseRecords(in, data, read);
    if (result.error == RecordingError::None)
        out = std::move(read);
    return result;
}

RecordingProblem loadRecording(const std::string& path, Recording& out) {
    out = Recording{};
    struct stat info = {};
    if (stat(path.c_str(), &info) != 0)
        return problem(RecordingError::CannotOpen);
    if (!S_ISREG(info.st_mode))
        return problem(RecordingError::NotRegularFile);
    // Without blocking, in case a FIFO took the file's place since; checked again once open.
    int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0)
        return problem(RecordingError::CannotOpen);
    RecordingError error = RecordingError::None;
    std::vector<unsigned char> bytes;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode))
        error = RecordingError::NotRegularFile;
    else if (static_cast<uintmax_t>(info.st_size) > RECORDING_MAX_BYTES)
        error = RecordingError::TooLarge;
    else
        bytes = readUpTo(file, static_cast<size_t>(info.st_size));
    close(file);
    if (error != RecordingError::None)
        return problem(error);
    return parseRecording(bytes.data(), bytes.size(), out);
}

std::string recordingProblemText(const RecordingProblem& problem, const std::string& path) {
    std::string text;
    switch (problem.error) {
    case RecordingError::None:
        break;
    case RecordingError::CannotOpen:
        text = "cannot open the recording ";
        quote(text, path);
        break;
    case RecordingError::NotRegularFile:
        quote(text, path);
        text += " is not a regular file";
        break;
    case RecordingError::TooLarge:
        quote(text, path);
        text += " is too large for a recording";
        break;
    case RecordingError::NotARecording:
        quote(text, path);
        text += " is not a duel recording";
        break;
    case RecordingError::OtherVersion:
        text = "the recording ";
        quote(text, path);
        text += " is of format " + std::to_string(problem.version) + "; this duel plays format " +
                std::to_string(RECORDING_VERSION);
        break;
    case RecordingError::CutShort:
        text = "the recording ";
        quote(text, path);
        text += " is cut short";
        break;
    case RecordingError::Damaged:
        text = "the recording ";
        quote(text, path);
        text += " is damaged";
        break;
    }
    return text;
}

std::string recordingProblemNotice(const RecordingProblem& problem, const std::string& path) {
    std::string text;
    switch (problem.error) {
    case RecordingError::None:
        break;
    case RecordingError::CannotOpen:
        text = "Z\xe1znam ";
        quote(text, path);
        text += " nelze otev\xf8\xedt.";
        break;
    case RecordingError::NotRegularFile:
        quote(text, path);
        text += " nen\xed oby\xe8\x65jn\xfd soubor.";
        break;
    case RecordingError::TooLarge:
        quote(text, path);
        text += " je na z\xe1znam z\xe1pasu p\xf8\xedli\x9a velk\xfd.";
        break;
    case RecordingError::NotARecording:
        quote(text, path);
        text += " nen\xed z\xe1znam z\xe1pasu.";
        break;
    case RecordingError::OtherVersion:
        text = "Z\xe1znam ";
        quote(text, path);
        text += " je z jin\xe9 verze hry (form\xe1t " + std::to_string(problem.version) +
                ", tato hra p\xf8\x65hraje form\xe1t " + std::to_string(RECORDING_VERSION) + ").";
        break;
    case RecordingError::CutShort:
        text = "Z\xe1znam ";
        quote(text, path);
        text += " je ne\xfapln\xfd, chyb\xed mu konec.";
        break;
    case RecordingError::Damaged:
        text = "Z\xe1znam ";
        quote(text, path);
        text += " je po\x9akozen\xfd.";
        break;
    }
    return text;
}

const char* buildIdentity() {
    return DUEL_BUILD_IDENTITY;
}

RecordingWriter::RecordingWriter(const std::string& path)
    : file(std::fopen(path.c_str(), "wb")), checksum(FNV1A_START) {}

RecordingWriter::~RecordingWriter() {
    if (file)
        std::fclose(file);
}

void RecordingWriter::put(const void* data, size_t size) {
    if (!file)
        return;
    checksum = fnv1a(checksum, static_cast<const unsigned char*>(data), size);
    if (std::fwrite(data, 1, size, file) != size)
        failed = true;
}

void RecordingWriter::begin(uint32_t seed, uint32_t digestEvery, uint64_t startDigest) {
    put(MAGIC, sizeof MAGIC);
    putValue(RECORDING_VERSION);
    std::string build = buildIdentity();
    build.resize(std::min(build.size(), RECORDING_MAX_BUILD));
    putValue(static_cast<uint16_t>(build.size()));
    put(build.data(), build.size());
    putValue(seed);
    putValue(digestEvery);
    putValue(startDigest);
}

void RecordingWriter::matchLength(uint32_t roundsToWin) {
    putValue(TAG_MATCH);
    putValue(roundsToWin);
}

void RecordingWriter::step(const StepInput& input) {
    putValue(TAG_STEP);
    putValue(input.actions[0]);
    putValue(input.actions[1]);
    uint8_t flags = (input.pause ? FLAG_PAUSE : 0) | (input.newRound ? FLAG_NEW_ROUND : 0);
    putValue(flags);
    putValue(input.clock);
    ++steps;
}

void RecordingWriter::digest(uint32_t stepCount, uint64_t value) {
    putValue(TAG_DIGEST);
    putValue(stepCount);
    putValue(value);
}

bool RecordingWriter::finish() {
    if (!file)
        return false;
    uint64_t sum = checksum;
    putValue(TAG_END);
    putValue(steps);
    putValue(sum);
    if (std::fclose(file) != 0)
        failed = true;
    file = nullptr;
    return !failed;
}
