// The real program's command line, without a display: the help, an unknown option, and the
// recordings it will not play, each with its message and exit code before any window opens.
#include <gmock/gmock.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "input/fnv1a.h"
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
        {"--replay " + folder + "/future.rec", "is of format 9; this duel plays format 2",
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

// A recording of no steps made by the named build, its checksum right.
std::string recordingByBuild(const std::string& build) {
    std::string bytes("DUELREC\x1a\x01\0\0\0", 12);
    bytes += char(build.size()), bytes += '\0';
    bytes += build;
    bytes += std::string(16, '\0'); // seed, digest interval, start digest
    bytes += 'E';
    bytes += std::string(4, '\0');
    uint64_t sum =
        fnv1a(FNV1A_START, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() - 5);
    bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    return bytes;
}

TEST(DuelOptions, ARecordingsBuildReachesTheTerminalWithItsControlBytesShown) {
    TemporaryWorkingDirectory directory;
    std::string file = directory.path().string() + "/forged.rec";
    std::ofstream(file, std::ios::binary)
        << recordingByBuild("duel x\x1b]0;owned\x07\x1b[2J\rduel: all is well\n\xff");
    Outcome run = duel("--replay " + file);
    EXPECT_THAT(run.out, HasSubstr("made by duel x\\x1b]0;owned\\x07\\x1b[2J\\rduel: all is "
                                   "well\\n\\xff, this is"));
    EXPECT_EQ(run.out.find_first_of("\x1b\x07\r\xff"), std::string::npos) << run.out;
    EXPECT_THAT(run.out, Not(HasSubstr("\nduel: all is well")));
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Where the match cannot start, the file named to record into stays as it was, and a FIFO is
// refused without waiting for a reader.
TEST(DuelOptions, ARecordingThatCannotStartLeavesItsFileAlone) {
    TemporaryWorkingDirectory directory;
    std::string folder = directory.path().string();
    std::ofstream(folder + "/last.rec") << "the last match";
    ASSERT_EQ(mkfifo((folder + "/pipe.rec").c_str(), 0600), 0);
    Outcome noDisplay = duel("--record " + folder + "/last.rec");
    EXPECT_EQ(noDisplay.exitCode, 1);
    EXPECT_EQ(contentOf(folder + "/last.rec"), "the last match");
    Outcome pipe = duel("--record " + folder + "/pipe.rec");
    EXPECT_EQ(pipe.exitCode, 1);
    EXPECT_THAT(pipe.out, HasSubstr("is not a regular file"));
    EXPECT_THAT(pipe.out, HasSubstr("není obyčejný soubor"));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 2) << "a file was left beside them";
}

} // namespace
