/*
 * Turns a recording held in memory back into a file, either through RecordingWriter or by laying
 * out the version 1 bytes itself. Both ways walk the steps with a second index into the digests
 * and put each digest right after the step it belongs to. Digests must therefore be in order of
 * their step counts: one that matches no step also holds back those behind it.
 */
#include "tests/support/recording_edit.h"

#include <fstream>
#include <vector>

#include "input/fnv1a.h"

void writeRecording(const std::string& path, const Recording& recording) {
    RecordingWriter writer(path);
    writer.begin(recording.seed, recording.digestEvery, recording.startDigest, recording.behaviour);
    size_t digest = 0;
    for (size_t step = 0; step < recording.steps.size(); ++step) {
        writer.step(recording.steps[step]);
        // A digest's count includes the step just written, so one with steps 60 follows steps[59].
        if (digest < recording.digests.size() && recording.digests[digest].steps == step + 1) {
            const RecordedDigest& d = recording.digests[digest];
            if (d.withoutParticles)
                writer.digestWithoutParticles(d.steps, d.digest);
            else
                writer.digest(d.steps, d.digest);
            ++digest;
        }
    }
    writer.finish();
}

namespace {

class FileBytes {
  public:
    // Copies the value's memory as it stands, so the argument's type sets the width in the file,
    // in the machine's byte order.
    template <class T> void put(T value) { put(&value, sizeof value); }
    void put(const void* data, size_t size) {
        const unsigned char* from = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), from, from + size);
    }
    std::vector<unsigned char> bytes;
};

} // namespace

void writeFirstFormRecording(const std::string& path, const Recording& recording) {
    FileBytes out;
    // The explicit 8 leaves out the literal's closing null.
    out.put("DUELREC\x1A", 8);
    out.put(uint32_t{1});
    out.put(static_cast<uint16_t>(recording.build.size()));
    out.put(recording.build.data(), recording.build.size());
    out.put(recording.seed);
    out.put(recording.digestEvery);
    out.put(recording.startDigest);
    size_t digest = 0;
    for (size_t step = 0; step < recording.steps.size(); ++step) {
        const StepInput& input = recording.steps[step];
        out.put('S');
        out.put(input.actions[0]);
        out.put(input.actions[1]);
        // Pause is bit 0 and a new round bit 1, so both together give 3.
        out.put(static_cast<uint8_t>((input.pause ? 1 : 0) | (input.newRound ? 2 : 0)));
        out.put(input.clock);
        if (digest < recording.digests.size() && recording.digests[digest].steps == step + 1) {
            out.put('D');
            out.put(recording.digests[digest].steps);
            out.put(recording.digests[digest].digest);
            ++digest;
        }
    }
    // Taken before the end mark is added, so it covers neither that mark nor the step count after
    // it.
    uint64_t checksum = fnv1a(FNV1A_START, out.bytes.data(), out.bytes.size());
    out.put('E');
    out.put(static_cast<uint32_t>(recording.steps.size()));
    out.put(checksum);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.bytes.data()),
               static_cast<std::streamsize>(out.bytes.size()));
}
