/*
 * Reserves a pair of unused file names, replays the session's stored inputs into the recording,
 * then writes the text that points to it. The report's session must be set, as writeRecording
 * dereferences it without a test. Failures are told on stderr and do not stop the program.
 */
#include "net/match/divergence_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/screenshot.h"
#include "input/recording.h"
#include "net/match/match_rollback_game.h"

namespace {

void writeRecording(const DivergenceReport& report, const std::string& path) {
    const RollbackSession& session = *report.session;
    RecordingWriter writer(path);
    // An interval of 1 asks for a digest at every step, so that a replay can show the exact step
    // where it parts.
    writer.begin(report.seed, 1, report.startDigest, report.behaviour);
    int local = session.localPlayer();
    uint32_t last = report.divergence.step;
    // The differing step itself is included. The second bound keeps the reads within the confirmed
    // steps, for which both players' inputs are known.
    for (uint32_t step = 0; step <= last && step < session.confirmedSteps(); ++step) {
        PlayerInput inputs[SESSION_PLAYERS];
        inputs[local] = session.localInputs()[step];
        inputs[1 - local] = session.remoteInputs()[step];
        writer.step(networkStepInput(step, inputs));
        if (std::optional<uint64_t> digest = session.confirmedDigest(step))
            writer.digestWithoutParticles(step + 1, *digest);
    }
    if (!writer.finish())
        std::fprintf(stderr, "duel: the recording %s could not be written whole\n", path.c_str());
}

// A file made new, never one that stood there or a link's target.
int createNew(const std::string& path) {
    // O_EXCL makes open fail when the name is taken, which the caller uses to move on to the next
    // number.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

} // namespace

std::string writeDivergenceReport(const DivergenceReport& report) {
    std::string folder = picturesFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "duel: there is no folder to write the divergence report to\n");
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    std::string base = folder + "/duel-divergence-" + report.role;
    std::string textPath, recordingPath;
    int text = -1;
    // The first try has no number, later ones end in -2 to -99. Both files must be new under the
    // same stem, so that a report and its recording stay a pair.
    for (int n = 1; n < 100 && text < 0; ++n) {
        std::string stem = base + (n > 1 ? "-" + std::to_string(n) : "");
        int recording = createNew(stem + ".rec");
        if (recording < 0)
            continue;
        // Creating the file only claimed the name; writeRecording opens it again by its path.
        close(recording);
        text = createNew(stem + ".txt");
        if (text < 0) {
            // The text's name was taken, so the empty recording just made is removed rather than
            // left without a partner.
            unlink((stem + ".rec").c_str());
            continue;
        }
        textPath = stem + ".txt";
        recordingPath = stem + ".rec";
    }
    if (text < 0) {
        std::fprintf(stderr, "duel: the divergence report cannot be written in %s\n",
                     folder.c_str());
        return {};
    }
    writeRecording(report, recordingPath);
    if (std::FILE* file = fdopen(text, "w")) {
        // Steps are counted from 0 inside and from 1 for people: a divergence at index 41 reads as
        // step 42, the same number its digest has in the recording.
        std::fprintf(file,
                     "The two sides' matches differ after step %" PRIu32 ".\n"
                     "this side (%s): %016" PRIx64 "\n"
                     "the other side: %016" PRIx64 "\n"
                     "the confirmed steps up to it: %s (duel --replay %s)\n",
                     report.divergence.step + 1, report.role.c_str(), report.divergence.localDigest,
                     report.divergence.remoteDigest, recordingPath.c_str(), recordingPath.c_str());
        std::fclose(file);
    } else {
        // When fdopen fails the descriptor still belongs to this function.
        close(text);
    }
    return textPath;
}
