// The match the command line asks for: today's local game, a recorded one or a replay. The
// files are opened before the window is created, so that a bad one ends the program at once.
#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"
#include "input/recorded_match.h"
#include "net/match/network_driver.h"
#include "net/match/watch_driver.h"
#include "replay/replay_viewer.h"

class MatchSession {
  public:
    // False when the program must end before it starts; exitCode then says how (the problem
    // has been shown on standard error and in a message box; with --menu, instead of the box,
    // the player's text is kept for the title menu).
    bool start(const CommandLine& line, int& exitCode);
    const std::string& startProblem() const { return problemText; }
    // The replay's viewer, while the session replays.
    const ReplayViewer* replayViewer() const { return replay.get(); }
    // After the message loop: closes the recording and gives the program's exit code (1 for a
    // replay that parted from its recording or a recording that could not be written).
    int finish(int loopExitCode);

  private:
    void report(const CommandLine& line, const std::string& terminalText,
                const std::string& playerText);
    bool finishNetworkRecording();

    std::string problemText;
    std::string recordPath;
    std::unique_ptr<RecordingWriter> writer;
    std::unique_ptr<RecordingDriver> recorder;
    Recording recording;
    std::unique_ptr<ReplayViewer> replay;
    std::unique_ptr<NetworkDriver> network;
    std::unique_ptr<WatchDriver> watcher;
};

// Shows a problem that ends the program: the terminal's text on standard error, the player's
// in a message box.
void reportStartProblem(const std::string& terminalText, const std::string& playerText);
