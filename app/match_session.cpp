/*
 * Chooses from the command line what drives the match, and after the message loop closes what was
 * opened and settles the exit code. start sets up the network, watch or replay driver first and
 * the recording last, stopping at the first failure; a plain local game sets no driver at all.
 * finish takes the driver away, ends the parts that exist and lets their failures replace the
 * loop's code. The session owns the drivers and setMatchDriver gets plain pointers, so the session
 * must outlive their use.
 */
#include "app/match_session.h"

#include <cstdio>

#include "input/rounds.h"
#include "platform/win32.h"

namespace {

constexpr const char* BOX_CAPTION = "Korf\xedk";
// Also the exit code finish gives for a recording not written whole and for a replay that parted.
constexpr int START_FAILED = 1;

} // namespace

void reportStartProblem(const std::string& terminalText, const std::string& playerText) {
    std::fprintf(stderr, "duel: %s\n", terminalText.c_str());
    MessageBoxA(nullptr, playerText.c_str(), BOX_CAPTION, MB_OK | MB_ICONERROR);
}

// The terminal gets its text either way; the box would hold up the title menu, which shows the
// kept text itself.
void MatchSession::report(const CommandLine& line, const std::string& terminalText,
                          const std::string& playerText) {
    if (!line.menu) {
        reportStartProblem(terminalText, playerText);
        return;
    }
    std::fprintf(stderr, "duel: %s\n", terminalText.c_str());
    problemText = playerText;
}

bool MatchSession::start(const CommandLine& line, int& exitCode) {
    if (line.host || line.join) {
        // The two sides would have to agree on it: a network match plays rounds for ever.
        if (matchLength() > 0)
            std::fprintf(stderr, "duel: a network match plays rounds for ever; the match "
                                 "length is not used\n");
        // Comes after the test above, which would otherwise find 0 and never warn.
        setMatchLength(0);
        NetworkNotice problem;
        // readPassPhrase is called only when the line carries no joinSecret.
        network = NetworkDriver::start(
            {line.host, line.port, line.joinAddress,
             line.joinSecret ? line.joinSecret : readPassPhrase(line.secretPhrase),
             line.unprotected},
            problem);
        if (!network) {
            report(line, problem.terminal, problem.screen);
            exitCode = START_FAILED;
            return false;
        }
        setMatchDriver(network.get());
    }
    if (line.watch) {
        // As the players play it.
        setMatchLength(0);
        NetworkNotice problem;
        watcher = WatchDriver::start(
            {line.joinAddress, line.port,
             line.joinSecret ? line.joinSecret : readPassPhrase(line.secretPhrase)},
            problem);
        if (!watcher) {
            report(line, problem.terminal, problem.screen);
            exitCode = START_FAILED;
            return false;
        }
        setMatchDriver(watcher.get());
    }
    if (!line.replayPath.empty()) {
        RecordingProblem problem = loadRecording(line.replayPath, recording);
        if (problem.error != RecordingError::None) {
            report(line, recordingProblemText(problem, line.replayPath),
                   recordingProblemNotice(problem, line.replayPath));
            exitCode = START_FAILED;
            return false;
        }
        // One that holds the behaviour digest is compared at the replay's first frame.
        if (recording.behaviour == 0) {
            std::string warning = otherBuildWarning(recording, 0);
            if (!warning.empty())
                std::fprintf(stderr, "duel: %s\n", warning.c_str());
        }
        // Not a failure: a recording cut off after 120 whole steps still replays those 120.
        if (recording.endMissing)
            std::fprintf(stderr,
                         "duel: the recording '%s' ends without its end record; it plays its "
                         "%zu whole steps\n",
                         line.replayPath.c_str(), recording.steps.size());
        // The match plays as long as the recorded one did, whatever the settings say.
        setMatchLength(static_cast<int>(recording.matchLength));
        // The recording is a member declared before the viewer, so it is destroyed after it.
        replay = std::make_unique<ReplayViewer>(recording);
        setMatchDriver(replay.get());
    }
    if (!line.recordPath.empty()) {
        recordPath = line.recordPath;
        // Made last, so that a failed network, watch or replay start returns before there is a
        // writer.
        writer = std::make_unique<RecordingWriter>(recordPath);
        if (!writer->ok()) {
            report(line, writer->problem(), writer->problemNotice());
            exitCode = START_FAILED;
            return false;
        }
        // A network match keeps its own driver and is handed the writer; otherwise the recorder
        // becomes the driver and does the writing.
        if (network) {
            network->record(*writer, RECORDING_DIGEST_EVERY);
        } else {
            recorder = std::make_unique<RecordingDriver>(*writer, RECORDING_DIGEST_EVERY);
            setMatchDriver(recorder.get());
        }
    }
    return true;
}

// The network match's recording, its confirmed steps written as the match went; false when a
// write failed. One that never began (the other side never came) leaves the file as it was.
bool MatchSession::finishNetworkRecording() {
    if (!network->recordingBegun()) {
        writer->abandon();
        return true;
    }
    if (writer->finish())
        return true;
    std::fprintf(stderr,
                 "duel: the recording '%s' could not be written whole; it holds its first %u "
                 "steps\n",
                 recordPath.c_str(), writer->stepsKept());
    return false;
}

int MatchSession::finish(int loopExitCode) {
    // Detached first, before the drivers are told to quit.
    setMatchDriver(nullptr);
    if (network) {
        network->quit();
        // The recording is closed before the exit code is looked at, so a match that ended in a
        // network error still gets its file finished. The network's own code then outranks a
        // failed write.
        bool recorded = !writer || finishNetworkRecording();
        if (network->exitCode() != 0)
            return network->exitCode();
        if (!recorded)
            return START_FAILED;
    }
    if (watcher) {
        watcher->quit();
        if (watcher->exitCode() != 0)
            return watcher->exitCode();
    }
    // A match that never ran a step (its start failed) leaves the file as it was.
    if (recorder && loopExitCode != 0 && recorder->stepsRecorded() == 0) {
        // Needs both signs: a loop code of 3 with no steps abandons the file and returns 3, while
        // a code of 0 with no steps goes on to finish it.
        writer->abandon();
        return loopExitCode;
    }
    if (recorder && !recorder->finish()) {
        std::fprintf(stderr,
                     "duel: the recording '%s' could not be written whole; it holds its first "
                     "%u steps\n",
                     recordPath.c_str(), writer->stepsKept());
        return START_FAILED;
    }
    if (replay && replay->hasParted())
        return START_FAILED;
    return loopExitCode;
}
