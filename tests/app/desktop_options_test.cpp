// The options of the installed game: the display for one start, the settings file written on
// request, and the version, read from the command line; the real program's --version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/support/program_run.h"

namespace {

struct OptionCase {
    std::vector<const char*> arguments;
    ParseResult result;
    int fullScreen;
    bool version;
    bool writeSettings;
    const char* error;
};

const OptionCase CASES[] = {
    {{}, ParseResult::Play, -1, false, false, ""},
    {{"--fullscreen"}, ParseResult::Play, 1, false, false, ""},
    {{"--windowed"}, ParseResult::Play, 0, false, false, ""},
    {{"--windowed", "--windowed"}, ParseResult::Play, 0, false, false, ""},
    {{"--windowed", "--fullscreen"},
     ParseResult::Error,
     0,
     false,
     false,
     "--fullscreen and --windowed cannot be given together"},
    {{"--fullscreen=yes"}, ParseResult::Error, -1, false, false, "--fullscreen takes no value"},
    {{"--version"}, ParseResult::Play, -1, true, false, ""},
    {{"--write-settings", "--windowed"}, ParseResult::Play, 0, false, true, ""},
    {{"--write-settings=now"},
     ParseResult::Error,
     -1,
     false,
     false,
     "--write-settings takes no value"},
};

TEST(DesktopOptions, EachArgumentListGivesItsChoicesOrItsError) {
    for (const OptionCase& c : CASES) {
        std::vector<const char*> argv = {"duel"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        std::string trace;
        for (const char* argument : c.arguments)
            trace += std::string(argument) + " ";
        SCOPED_TRACE(trace);
        CommandLine line;
        std::string error;
        EXPECT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line, error),
                  c.result);
        EXPECT_EQ(line.fullScreen, c.fullScreen);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.writeSettings, c.writeSettings);
        EXPECT_EQ(error, c.error);
    }
}

TEST(DesktopOptions, TheProgramPrintsItsVersionAndEndsWithoutADisplay) {
    std::string out = program_run::output(
        std::string("cd ") + DUEL_RUN_DIR +
        " && env -u DISPLAY timeout 20 ./duel --version 2>&1; echo \"exit $?\"");
    EXPECT_EQ(out, "duel " DUEL_VERSION "\nexit 0");
}

} // namespace
