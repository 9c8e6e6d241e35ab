// The program entry: reads the command line and the settings, hands the program's resources to
// the platform layer, prepares the match the options ask for and runs WinMain.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/computer_players.h"
#include "app/match_session.h"
#include "app/shell.h"
#include "app/start_settings.h"
#include "app/video_export.h"
#include "game/drawn_motion.h"
#include "menu/front_end.h"
#include "menu/mode_launch.h"
#include "replay/export_request.h"
#include "resources/program_resources.h"

namespace {

constexpr int USAGE_ERROR = 2;

// The tanks the players at this machine drive, drawn ahead of the rest (game/drawn_motion.h):
// none in a replay, this side's in a network match, those the computer does not drive else.
void chooseTanksDrawnAhead(const CommandLine& line) {
    if (!line.replayPath.empty())
        drawTanksAhead(false, false);
    else if (line.host || line.join)
        drawTanksAhead(line.host, !line.host);
    else
        drawTanksAhead(!(line.computerTanks & COMPUTER_TANK_1),
                       !(line.computerTanks & COMPUTER_TANK_2));
}

} // namespace

int main(int argc, char** argv) {
    if (isExportCommand(argc, argv))
        return exportVideoCommand(argc, argv);
    CommandLine line;
    std::string error;
    switch (parseCommandLine(argc, argv, line, error)) {
    case ParseResult::Help:
        printHelp(stdout);
        return 0;
    case ParseResult::Error:
        std::fprintf(stderr, "duel: %s\n", error.c_str());
        printHelp(stderr);
        return USAGE_ERROR;
    case ParseResult::Play:
        break;
    }
    if (line.version) {
        std::printf("duel %s\n", DUEL_VERSION);
        return 0;
    }
    int settingsExit = 0;
    if (!startSettings(line, settingsExit))
        return settingsExit;
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    setModuleResources(&programResources);
    MatchSession session;
    int exitCode = 0;
    if (!session.start(line, exitCode)) {
        if (!line.menu)
            return exitCode;
        // A mode the menu chose that cannot start gives the title menu back, saying why.
        CommandLine title;
        title.menu = true;
        title.fullScreen = line.fullScreen;
        line = title;
        exitCode = 0;
    }
    // A replay plays the inputs it recorded, the computer's among them.
    ComputerPlayers computers;
    if (line.replayPath.empty())
        computers.start(line.computerTanks, line.botLevel);
    else if (line.computerTanks)
        std::fprintf(stderr, "duel: --bot has no effect on a replay, which plays what the "
                             "recording holds\n");
    chooseTanksDrawnAhead(line);
    startFrontEnd(line, session.startProblem(), session.replayViewer());
    exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
    exitCode = session.finish(exitCode);
    finishFrontEnd(line);
    if (!nextProgram().empty())
        runProgram(nextProgram(), nextProgramInput());
    return exitCode;
}
