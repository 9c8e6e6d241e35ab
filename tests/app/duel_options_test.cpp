// The real program's command line, without a display: the help, an unknown option, and the
// recordings it will not play, each with its message and exit code before any window opens.
#include <gmock/gmock.h>

#include <fstream>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"

namespace {

using program_run::output;
using testing::HasSubstr;
using testing::Not;

struct Outcome {
    std::string out; // standard output and standard error
    int exitCode;
};

// Runs ./duel from the run directory with the arguments (a shell's words), without a display.
Outcome duel(const std::string& arguments) {
    std::string text = output(std::string("cd ") + DUEL_RUN_DIR +
                              " && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 ./duel " +
                              arguments + " 2>&1; echo \"exit $?\"");
    size_t last = text.rfind("exit ");
    return {text.substr(0, last), std::stoi(text.substr(last + 5))};
}

TEST(DuelOptions, HelpPrintsTheOptionsAndControlsAndEnds) {
    Outcome run = duel("--help");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_THAT(run.out, HasSubstr("--replay FILE"));
    EXPECT_THAT(run.out, HasSubstr("Controls:"));
}

TEST(DuelOptions, AnUnknownOptionGetsOneLineAndTheHelpWithExitCode2) {
    Outcome run = duel("--turbo");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "duel: unknown option '--turbo'");
    EXPECT_THAT(run.out, HasSubstr("Usage: duel [OPTION]..."));
}

TEST(DuelOptions, ARecordingItWillNotPlayIsNamedWithItsProblem) {
    TemporaryWorkingDirectory directory;
    std::string folder = directory.path().string();
    std::ofstream(folder + "/text.rec") << "no recording at all";
    std::ofstream(folder + "/cut.rec", std::ios::binary) << "DUELREC\x1a\x01";
    std::ofstream(folder + "/future.rec", std::ios::binary)
        << std::string("DUELREC\x1a\x09\0\0\0", 12);
    const struct {
        std::string arguments;
        const char* terminal;
        const char* box; // the message box's text, on standard error without a display
    } cases[] = {
        {"--replay " + folder + "/text.rec", "is not a duel recording", "není záznam zápasu"},
        {"--replay=" + folder + "/cut.rec", "is cut short", "je neúplný"},
        {"--replay " + folder + "/future.rec", "is of format 9; this duel plays format 1",
         "je z jiné verze hry"},
        {"--replay " + folder + "/missing.rec", "cannot open the recording", "nelze otevřít"},
        {"--replay " + folder, "is not a regular file", "není obyčejný soubor"},
        {"--record " + folder + "/no/such/folder.rec", "cannot write the recording",
         "nelze zapsat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        Outcome run = duel(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.out, HasSubstr(c.terminal));
        EXPECT_THAT(run.out, HasSubstr(c.box));
        EXPECT_THAT(run.out, Not(HasSubstr("Usage:")));
    }
}

} // namespace
