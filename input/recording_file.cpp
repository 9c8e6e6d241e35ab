// Reading and writing the recording file: every count and value is checked against the bytes
// that are there before it is used, so a damaged or hostile file ends in a problem, not in a
// large allocation or a read past its end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "input/fnv1a.h"
#include "input/printable_text.h"
#include "input/recording.h"
#include "input/rounds.h"
#include "resources/translation.h"

// Turns a recording into bytes and back. Reading runs from loadRecording, which vets and reads the
// file, through parseRecording for the header to parseRecords for the tagged records. Writing goes
// through RecordingWriter: it gathers whole records in memory, flushes them to a part file and
// gives that file its real name in finish. Both sides must agree on the order and width of the
// fields, and on a checksum over all bytes before the end record. A writer needs begin first, then
// matchLength if there is one, then steps and digests, then finish.
static_assert(std::endian::native == std::endian::little, "the file is written as it is held");

namespace {

constexpr unsigned char MAGIC[8] = {'D', 'U', 'E', 'L', 'R', 'E', 'C', 0x1A};
constexpr unsigned char TAG_STEP = 'S';
constexpr unsigned char TAG_DIGEST = 'D';
// Accepted from format 2 on; in an older file this tag counts as damage.
constexpr unsigned char TAG_DIGEST_WITHOUT_PARTICLES = 'C';
constexpr unsigned char TAG_END = 'E';
constexpr unsigned char TAG_MATCH = 'M';

constexpr uint8_t FLAG_PAUSE = 1;
constexpr uint8_t FLAG_NEW_ROUND = 2;

// A reading position over bytes it does not own, which must outlive it. The offset never passes
// the size, so size - offset cannot wrap around. A take succeeds whole or changes neither the
// value nor the offset.
class Bytes {
  public:
    Bytes(const unsigned char* data, size_t size) : data(data), size(size) {}
    template <class T> bool take(T& value) {
        // Compared with what is left instead of adding to the offset, so no sum can overflow. With
        // 10 bytes and the offset at 8, a four-byte value is refused since 4 > 2, and the offset
        // stays at 8.
        if (sizeof value > size - offset)
            return false;
        // Copied, not read through a cast pointer: records are packed, so a value may start at an
        // address unfit for its type.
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
    // One read may return fewer bytes than asked for, so it goes on from where the last one
    // stopped.
    while (done < size) {
        ssize_t got = read(file, bytes.data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // The end of the file or an error stops the loop; the parser then judges the bytes that
        // did arrive.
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

// Equal clocks pass, so a step may take no time. NaN and infinity are refused first, as later
// differences would make no sense with them.
bool validClock(float clock, float previous) {
    return std::isfinite(clock) && clock >= previous;
}

// Reads records up to the end record or the end of the bytes, filling out as it goes; on a problem
// out is left partly filled and the caller drops it. The data pointer is the start of the whole
// recording, header included, because the checksum covers that too.
RecordingProblem parseRecords(Bytes& in, const unsigned char* data, uint32_t version,
                              Recording& out) {
    float previousClock = 0;
    for (;;) {
        unsigned char tag = 0;
        // Bytes that stop exactly between two records still make a usable recording, only marked
        // as lacking its end. Stopping inside a record is CutShort instead.
        if (in.atEnd()) {
            out.endMissing = true;
            return problem(RecordingError::None);
        }
        in.take(tag);
        if (tag == TAG_STEP) {
            StepInput step;
            uint8_t flags = 0;
            if (!in.take(step.actions[0]) || !in.take(step.actions[1]) || !in.take(flags) ||
                !in.take(step.clock))
                return problem(RecordingError::CutShort);
            if ((flags & ~(FLAG_PAUSE | FLAG_NEW_ROUND)) || !validClock(step.clock, previousClock))
                return problem(RecordingError::Damaged);
            // The first step is measured from clock 0, the later ones from the step before.
            if (step.clock - previousClock > RECORDING_MAX_STEP_MS) {
                RecordingProblem tooLong = problem(RecordingError::StepTooLong);
                // Steps are counted from 1 here: with four steps already read, the one refused is
                // step 5.
                tooLong.step = static_cast<uint32_t>(out.steps.size() + 1);
                tooLong.stepMilliseconds = step.clock - previousClock;
                return tooLong;
            }
            step.pause = (flags & FLAG_PAUSE) ? 1 : 0;
            step.newRound = (flags & FLAG_NEW_ROUND) ? 1 : 0;
            previousClock = step.clock;
            out.steps.push_back(step);
        } else if (tag == TAG_DIGEST || (tag == TAG_DIGEST_WITHOUT_PARTICLES && version >= 2)) {
            RecordedDigest digest;
            digest.withoutParticles = tag == TAG_DIGEST_WITHOUT_PARTICLES;
            if (!in.take(digest.steps) || !in.take(digest.digest))
                return problem(RecordingError::CutShort);
            bool inOrder = out.digests.empty() || out.digests.back().steps < digest.steps;
            // A digest must directly follow the step it counts to, and each kind shares one rising
            // order. After 300 steps only the count 300 fits, and a second digest at 300 fails
            // because 300 < 300 is false.
            if (digest.steps != out.steps.size() || digest.steps == 0 || !inOrder)
                return problem(RecordingError::Damaged);
            out.digests.push_back(digest);
        } else if (tag == TAG_MATCH) {
            uint32_t rounds = 0;
            if (!in.take(rounds))
                return problem(RecordingError::CutShort);
            // The match length must come before any step or digest, and only once: a second one
            // finds matchLength already set.
            bool first = out.steps.empty() && out.digests.empty() && out.matchLength == 0;
            if (!first || rounds == 0 || rounds > uint32_t(LONGEST_MATCH))
                return problem(RecordingError::Damaged);
            out.matchLength = rounds;
        } else if (tag == TAG_END) {
            // The tag has been taken already, so one is subtracted to leave it out of the
            // checksum. If the tag is byte 500, counted from 0, at() gives 501 and the first 500
            // bytes are summed, just as finish does.
            size_t checked = in.at() - 1;
            uint32_t steps = 0;
            uint64_t checksum = 0;
            if (!in.take(steps) || !in.take(checksum))
                return problem(RecordingError::CutShort);
            // Nothing may follow the end record, even if its count and checksum are right.
            if (steps != out.steps.size() || !in.atEnd() ||
                checksum != fnv1a(FNV1A_START, data, checked))
                return problem(RecordingError::Damaged);
            return problem(RecordingError::None);
        } else {
            return problem(RecordingError::Damaged);
        }
    }
}

// The steady clock does not jump when the system time is set, so differences between two calls
// stay usable for the flush interval.
int64_t millisecondsNow() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds as seconds with one decimal, written with the given decimal mark.
std::string seconds(float milliseconds, char mark) {
    char text[32];
    // For example, 1260 ms becomes 1.3, or 1,3 with a comma as the mark.
    std::snprintf(text, sizeof text, "%.1f", milliseconds * 0.001);
    for (char& c : text)
        if (c == '.')
            c = mark;
    return text;
}

void quote(std::string& text, const std::string& path) {
    text += '\'';
    text += path;
    text += '\'';
}

} // namespace

// Works on a separate Recording and moves it to out only on success, so after any problem out is
// empty, not half filled.
RecordingProblem parseRecording(const unsigned char* data, size_t size, Recording& out) {
    out = Recording{};
    Bytes in(data, size);
    unsigned char magic[sizeof MAGIC] = {};
    // Taken byte by byte so that input shorter than the magic, even an empty one, is reported as
    // NotARecording and not as CutShort.
    for (unsigned char& byte : magic)
        if (!in.take(byte))
            return problem(RecordingError::NotARecording);
    if (std::memcmp(magic, MAGIC, sizeof MAGIC) != 0)
        return problem(RecordingError::NotARecording);
    uint32_t version = 0;
    if (!in.take(version))
        return problem(RecordingError::CutShort);
    // Checked before the rest of the header, whose layout depends on it. The version goes into the
    // problem so that the message can name it.
    if (version < RECORDING_OLDEST_VERSION || version > RECORDING_VERSION)
        return problem(RecordingError::OtherVersion, version);
    uint16_t buildLength = 0;
    if (!in.take(buildLength))
        return problem(RecordingError::CutShort);
    if (buildLength > RECORDING_MAX_BUILD)
        return problem(RecordingError::Damaged);
    Recording read;
    // The order of these takes is the order in the file. Format 1 has no behaviour value, so there
    // the field keeps its default.
    if (!in.take(read.build, buildLength) || (version >= 2 && !in.take(read.behaviour)) ||
        !in.take(read.seed) || !in.take(read.digestEvery) || !in.take(read.startDigest))
        return problem(RecordingError::CutShort);
    RecordingProblem result = parseRecords(in, data, version, read);
    if (result.error == RecordingError::None)
        out = std::move(read);
    return result;
}

// The path is examined before opening, since merely opening a device can have effects. All
// outcomes after a successful open pass through the one close.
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
    // Asks the open descriptor, not the path, so type and size belong to the file that will be
    // read even if the name now leads elsewhere.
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
    case RecordingError::StepTooLong:
        text = "the recording ";
        quote(text, path);
        text += " has a step of " + seconds(problem.stepMilliseconds, '.') + " s (step " +
                std::to_string(problem.step) + "); this duel plays steps of at most " +
                seconds(RECORDING_MAX_STEP_MS, '.') + " s";
        break;
    }
    return text;
}

// The translated counterpart of recordingProblemText. The values in braces must match the %s marks
// of the message in number and order.
std::string recordingProblemNotice(const RecordingProblem& problem, const std::string& path) {
    std::string quoted;
    quote(quoted, path);
    switch (problem.error) {
    case RecordingError::None:
        break;
    case RecordingError::CannotOpen:
        return trWith(N_("Z\xe1znam %s nelze otev\xf8\xedt."), {quoted});
    case RecordingError::NotRegularFile:
        // The letter e is written as \x65 because a hex escape swallows every hex digit after it:
        // \xe8e would be one escape of three digits.
        return trWith(N_("%s nen\xed oby\xe8\x65jn\xfd soubor."), {quoted});
    case RecordingError::TooLarge:
        return trWith(N_("%s je na z\xe1znam z\xe1pasu p\xf8\xedli\x9a velk\xfd."), {quoted});
    case RecordingError::NotARecording:
        return trWith(N_("%s nen\xed z\xe1znam z\xe1pasu."), {quoted});
    case RecordingError::OtherVersion:
        return trWith(N_("Z\xe1znam %s je z jin\xe9 verze hry (form\xe1t %s, tato hra "
                         "p\xf8\x65hraje form\xe1t %s)."),
                      {quoted, std::to_string(problem.version), std::to_string(RECORDING_VERSION)});
    case RecordingError::CutShort:
        return trWith(N_("Z\xe1znam %s je ne\xfapln\xfd, chyb\xed mu konec."), {quoted});
    case RecordingError::Damaged:
        return trWith(N_("Z\xe1znam %s je po\x9akozen\xfd."), {quoted});
    case RecordingError::StepTooLong:
        return trWith(N_("Z\xe1znam %s m\xe1 krok dlouh\xfd %s s (krok %s); hra p\xf8\x65hraje "
                         "kroky nejv\xfd\x9a %s s."),
                      {quoted, seconds(problem.stepMilliseconds, ','), std::to_string(problem.step),
                       seconds(RECORDING_MAX_STEP_MS, ',')});
    }
    return {};
}

const char* buildIdentity() {
    return DUEL_BUILD_IDENTITY;
}

// An empty result means there is nothing to warn about. A behaviour value, if the recording has
// one, decides alone, so differently named builds with equal behaviour give no warning; the build
// text is compared only when the value is 0.
std::string otherBuildWarning(const Recording& recording, uint64_t behaviour) {
    std::string made = printableText(recording.build);
    if (recording.behaviour != 0) {
        if (recording.behaviour == behaviour)
            return {};
        // The text needs 73 characters and its terminator: 41 of wording and two numbers of 16
        // digits.
        char text[160];
        std::snprintf(text, sizeof text,
                      "its match behaves as %016" PRIx64 ", this program's as %016" PRIx64,
                      recording.behaviour, behaviour);
        return "the recording was made by " + made + ", this is " + buildIdentity() + "; " + text +
               ", so its digests may part";
    }
    if (recording.build == buildIdentity())
        return {};
    return "the recording was made by " + made + ", this is " + buildIdentity() +
           "; its digests may part";
}

// Opens a part file beside the target, so that finish can rename it within one folder and an
// existing recording stays untouched until then. On failure file stays negative and the two
// problem texts say why.
RecordingWriter::RecordingWriter(const std::string& path, int flushMilliseconds)
    : path(path), flushMilliseconds(flushMilliseconds), checksum(FNV1A_START) {
    // Only looked at: a FIFO, a device or a folder under the name is refused, never opened.
    struct stat info = {};
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        quote(problemText, path);
        problemText += " is not a regular file";
        problemNoticeText = recordingProblemNotice({RecordingError::NotRegularFile}, path);
        return;
    }
    // The names tried are path.PID.part, then path.PID-1.part up to path.PID-99.part. O_EXCL
    // refuses a name already in use, so another writer's part file is never overwritten; errors
    // other than EEXIST end the search.
    for (int attempt = 0; attempt < 100 && file < 0; ++attempt) {
        partPath = path + "." + std::to_string(getpid()) +
                   (attempt ? "-" + std::to_string(attempt) : std::string()) + ".part";
        file = open(partPath.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    0666);
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0) {
        problemText = "cannot write the recording ";
        quote(problemText, path);
        problemText += std::string(": ") + std::strerror(errno);
        // The notice string first serves to hold the quoted path, then is replaced by the message
        // built from it.
        quote(problemNoticeText, path);
        problemNoticeText = trWith(N_("Z\xe1znam %s nelze zapsat."), {problemNoticeText});
        partPath.clear();
        return;
    }
    lastFlush = millisecondsNow();
}

// After finish this does nothing, as file is -1 by then; a writer dropped earlier takes its part
// file with it.
RecordingWriter::~RecordingWriter() {
    abandon();
}

// The checksum runs over bytes as they are queued, so it does not depend on when they are flushed.
void RecordingWriter::put(const void* data, size_t size) {
    checksum = fnv1a(checksum, static_cast<const unsigned char*>(data), size);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    held.insert(held.end(), bytes, bytes + size);
}

// Call only after a complete record. Flushing happens just here and in finish, so held contains
// whole records whenever it is written out, which lets flush cut a failed file back to a record
// boundary.
void RecordingWriter::endRecord(bool always) {
    if (always || millisecondsNow() - lastFlush >= flushMilliseconds)
        flush();
}

// After a failure nothing more is written: later records are dropped here, so none can land after
// a gap.
void RecordingWriter::flush() {
    lastFlush = millisecondsNow();
    if (file < 0 || failed) {
        held.clear();
        return;
    }
    size_t done = 0;
    while (done < held.size()) {
        ssize_t wrote = write(file, held.data() + done, held.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            failed = true;
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            error = wrote < 0 ? errno : ENOSPC;
            // Back to the last whole record written: the file stays readable.
            if (ftruncate(file, static_cast<off_t>(written)) != 0)
                error = errno;
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    if (!failed) {
        // Moves only once the whole buffer is out. With 1000 bytes written and 60 held, a failure
        // after 20 of them leaves this at 1000, the length the file is cut back to.
        written += held.size();
        keptSteps += heldSteps;
    }
    heldSteps = 0;
    held.clear();
}

void RecordingWriter::begin(uint32_t seed, uint32_t digestEvery, uint64_t startDigest,
                            uint64_t behaviour) {
    put(MAGIC, sizeof MAGIC);
    putValue(RECORDING_VERSION);
    std::string build = buildIdentity();
    // The reader calls a longer build text damage, so it is cut to the same limit here.
    build.resize(std::min(build.size(), RECORDING_MAX_BUILD));
    putValue(static_cast<uint16_t>(build.size()));
    put(build.data(), build.size());
    putValue(behaviour);
    putValue(seed);
    putValue(digestEvery);
    putValue(startDigest);
    endRecord(true);
}

// Call after begin and before the first step or digest, with 1 to LONGEST_MATCH rounds;
// parseRecords refuses anything else.
void RecordingWriter::matchLength(uint32_t roundsToWin) {
    putValue(TAG_MATCH);
    putValue(roundsToWin);
    endRecord(true);
}

// A step takes 8 bytes: the tag, two action bytes, the flags and four for the clock. Pause and new
// round together give flags of 3.
void RecordingWriter::step(const StepInput& input) {
    putValue(TAG_STEP);
    putValue(input.actions[0]);
    putValue(input.actions[1]);
    uint8_t flags = (input.pause ? FLAG_PAUSE : 0) | (input.newRound ? FLAG_NEW_ROUND : 0);
    putValue(flags);
    putValue(input.clock);
    ++steps;
    ++heldSteps;
    endRecord();
}

// The count must equal the steps recorded so far, or the reader takes the file for damaged; the
// same holds for digest.
void RecordingWriter::digestWithoutParticles(uint32_t stepCount, uint64_t value) {
    putValue(TAG_DIGEST_WITHOUT_PARTICLES);
    putValue(stepCount);
    putValue(value);
    endRecord();
}

void RecordingWriter::digest(uint32_t stepCount, uint64_t value) {
    putValue(TAG_DIGEST);
    putValue(stepCount);
    putValue(value);
    endRecord();
}

bool RecordingWriter::finish() {
    if (file < 0)
        return false;
    // Kept before the end record is queued, since putValue would carry its bytes into the
    // checksum.
    uint64_t sum = checksum;
    putValue(TAG_END);
    putValue(steps);
    putValue(sum);
    flush();
    // On the disk before it takes the name, so that a crash leaves the old file or the new.
    if (fsync(file) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    ::close(file);
    file = -1;
    // Done even after a failed write, so the records kept until then still reach the path, while
    // the result is false.
    if (rename(partPath.c_str(), path.c_str()) != 0) {
        // An earlier error is kept, being the cause; this one is noted only when nothing failed
        // before.
        if (!failed)
            error = errno;
        failed = true;
        unlink(partPath.c_str());
    }
    return !failed;
}

void RecordingWriter::abandon() {
    if (file < 0)
        return;
    ::close(file);
    file = -1;
    unlink(partPath.c_str());
}
