// The program entry: reads the command line, hands the program's resources to the platform
// layer, prepares the match the options ask for and runs WinMain.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/match_session.h"
#include "app/shell.h"
#include "resources/program_resources.h"

namespace {

constexpr int USAGE_ERROR = 2;

} // namespace

int main(int argc, char** argv) {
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
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    setModuleResources(&programResources);
    MatchSession session;
    int exitCode = 0;
    if (!session.start(line, exitCode))
        return exitCode;
    exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
    return session.finish(exitCode);
}
