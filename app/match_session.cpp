#include "app/match_session.h"

#include <cstdio>

#include "platform/win32.h"

namespace {

constexpr const char* BOX_CAPTION = "Korf\xedk";
constexpr int START_FAILED = 1;

} // namespace

void reportStartProblem(const std::string& terminalText, const std::string& playerText) {
    std::fprintf(stderr, "duel: %s\n", terminalText.c_str());
    MessageBoxA(nullptr, playerText.c_str(), BOX_CAPTION, MB_OK | MB_ICONERROR);
}

bool MatchSession::start(const CommandLine& line, int& exitCode) {
    if (line.host || line.join) {
        NetworkNotice problem;
        network = NetworkDriver::start(
            {line.host, line.port, line.joinAddress,
             line.joinSecret ? line.joinSecret : readPassPhrase(line.secretPhrase),
             line.unprotected},
            problem);
        if (!network) {
            reportStartProblem(problem.terminal, problem.screen);
            exitCode = START_FAILED;
            return false;
        }
        setMatchDriver(network.get());
    }
    if (!line.replayPath.empty()) {
        RecordingProblem problem = loadRecording(line.replayPath, recording);
        if (problem.error != RecordingError::None) {
            reportStartProblem(recordingProblemText(problem, line.replayPath),
                               recordingProblemNotice(problem, line.replayPath));
            exitCode = START_FAILED;
            return false;
        }
        if (recording.build != buildIdentity())
            std::fprintf(stderr,
                         "duel: the recording was made by %s, this is %s; its digests may part\n",
                         recording.build.c_str(), buildIdentity());
        replay = std::make_unique<ReplayDriver>(recording);
        setMatchDriver(replay.get());
    }
    if (!line.recordPath.empty()) {
        recordPath = line.recordPath;
        writer = std::make_unique<RecordingWriter>(recordPath);
        if (!writer->ok()) {
            reportStartProblem("cannot write the recording '" + recordPath + "'",
                               "Z\xe1znam '" + recordPath + "' nelze zapsat.");
            exitCode = START_FAILED;
            return false;
        }
        recorder = std::make_unique<RecordingDriver>(*writer, RECORDING_DIGEST_EVERY);
        setMatchDriver(recorder.get());
    }
    return true;
}

int MatchSession::finish(int loopExitCode) {
    setMatchDriver(nullptr);
    if (network) {
        network->quit();
        if (network->exitCode() != 0)
            return network->exitCode();
    }
    if (recorder && !recorder->finish()) {
        std::fprintf(stderr, "duel: the recording '%s' could not be written whole\n",
                     recordPath.c_str());
        return START_FAILED;
    }
    if (replay && replay->hasParted())
        return START_FAILED;
    return loopExitCode;
}
