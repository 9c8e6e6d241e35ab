#include "net/match/divergence_report.h"

#include <cinttypes>
#include <cstdio>

#include "input/recording.h"
#include "net/match/match_rollback_game.h"

namespace {

void writeRecording(const DivergenceReport& report, const std::string& path) {
    const RollbackSession& session = *report.session;
    RecordingWriter writer(path);
    writer.begin(report.seed, 1, report.startDigest);
    int local = session.localPlayer();
    uint32_t last = report.divergence.step;
    for (uint32_t step = 0; step <= last && step < session.confirmedSteps(); ++step) {
        PlayerInput inputs[SESSION_PLAYERS];
        inputs[local] = session.localInputs()[step];
        inputs[1 - local] = session.remoteInputs()[step];
        writer.step(networkStepInput(step, inputs));
        if (std::optional<uint64_t> digest = session.confirmedDigest(step))
            writer.digest(step + 1, *digest);
    }
    if (!writer.finish())
        std::fprintf(stderr, "duel: the recording %s could not be written whole\n", path.c_str());
}

} // namespace

std::string writeDivergenceReport(const DivergenceReport& report) {
    std::string base = "duel-divergence-" + report.role;
    std::string textPath = base + ".txt";
    std::string recordingPath = base + ".rec";
    writeRecording(report, recordingPath);
    if (std::FILE* file = std::fopen(textPath.c_str(), "w")) {
        std::fprintf(file,
                     "The two sides' matches differ after step %" PRIu32 ".\n"
                     "this side (%s): %016" PRIx64 "\n"
                     "the other side: %016" PRIx64 "\n"
                     "the confirmed steps up to it: %s (duel --replay %s)\n",
                     report.divergence.step + 1, report.role.c_str(), report.divergence.localDigest,
                     report.divergence.remoteDigest, recordingPath.c_str(), recordingPath.c_str());
        std::fclose(file);
    }
    return textPath;
}
