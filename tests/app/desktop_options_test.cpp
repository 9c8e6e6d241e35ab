// The options of the installed game: the display for one start, the settings file written on
// request, and the version, read from the command line; the real program's --version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/parsed_arguments.h"
#include "tests/support/program_run.h"

namespace {

// Checks the display choice, the version request and the settings request that the parser reads,
// then starts the real program once to see its version output. The display choice has three
// values: 1 for full screen, 0 for a window and -1 when neither was asked for.
struct OptionCase {
    std::vector<const char*> arguments;
    ParseResult result;
    int fullScreen;
    bool version;
    bool writeSettings;
    const char* error;
};

// Repeating the same choice is accepted. Opposite choices are an error that leaves the first one
// in place, hence 0 for "--windowed" followed by "--fullscreen".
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
        SCOPED_TRACE(argumentText(c.arguments));
        ParsedArguments parsed = parseArguments(c.arguments);
        EXPECT_EQ(parsed.result, c.result);
        EXPECT_EQ(parsed.line.fullScreen, c.fullScreen);
        EXPECT_EQ(parsed.line.version, c.version);
        EXPECT_EQ(parsed.line.writeSettings, c.writeSettings);
        // Compares the whole message, so accepted lists must also leave it empty.
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(DesktopOptions, TheProgramPrintsItsVersionAndEndsWithoutADisplay) {
    // Standard error is merged in, so a stray warning fails the comparison. The time limit turns a
    // hang into exit code 124, and the echo adds the exit code to the compared text.
    std::string out = program_run::output(
        std::string("cd ") + DUEL_RUN_DIR +
        " && env -u DISPLAY timeout 20 ./duel --version 2>&1; echo \"exit $?\"");
    EXPECT_EQ(out, "duel " DUEL_VERSION "\nexit 0");
}

} // namespace
