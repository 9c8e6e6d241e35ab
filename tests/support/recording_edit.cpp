#include "tests/support/recording_edit.h"

void writeRecording(const std::string& path, const Recording& recording) {
    RecordingWriter writer(path);
    writer.begin(recording.seed, recording.digestEvery, recording.startDigest);
    size_t digest = 0;
    for (size_t step = 0; step < recording.steps.size(); ++step) {
        writer.step(recording.steps[step]);
        if (digest < recording.digests.size() && recording.digests[digest].steps == step + 1) {
            writer.digest(recording.digests[digest].steps, recording.digests[digest].digest);
            ++digest;
        }
    }
    writer.finish();
}
