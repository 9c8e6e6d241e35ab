// The real program and its settings file: duel --write-settings over each kind of file, what it
// says on standard error (one line for each line it cannot take, naming it) and what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/support/program_run.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using program_run::output;

// One run of the program. When exitCode is not 0 the test stops before reading the file back, so
// the two written fields count only for runs that succeed.
struct ProgramCase {
    const char* what;
    // What stands at the settings path before; null: nothing. A folder when folder is set.
    const char* before;
    bool folder;
    // Goes into the shell command without quotes, so it may be empty or hold several words.
    const char* options;
    int exitCode;
    // Each of these in its own line of standard error, and no other line.
    std::vector<std::string> errorLines;
    // The written file, read back, against the defaults.
    bool writtenWindowed;
    // 0 is the automatic rate, which is also the default.
    unsigned writtenRate;
};

// Empty text gives no lines and a final newline adds none, so a silent run matches an empty
// errorLines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A file that cannot be opened reads as an empty string, so its absence shows up only in the
// checks on the text.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsProgram, WriteSettingsReportsTheLinesItCannotTakeAndWritesTheRest) {
    // Forty bad lines, of which the first five are reported singly and the other 35 in one closing
    // line, six in all. The string has to outlive the table below, which keeps only a pointer into
    // it.
    const std::string garbage = [] {
        std::string text;
        for (int i = 0; i < 40; ++i)
            text += "\x01\x02 line of nothing " + std::to_string(i) + "\n";
        return text;
    }();
    const std::vector<ProgramCase> cases = {
        {"no file yet", nullptr, false, "", 0, {}, false, 0},
        {"a damaged file",
         "refresh_rate = 60\n\ndisplay = huge\n# fine\nwarp = 9\ntank2.fire = Alt\n",
         false,
         "",
         0,
         {"settings:3: 'huge' cannot be display, which is fullscreen or windowed",
          "settings:5: unknown setting 'warp'"},
         false,
         60},
        {"the command line over the file",
         "display = fullscreen\n",
         false,
         "--windowed",
         0,
         {},
         true,
         0},
        {"garbage",
         garbage.c_str(),
         false,
         "",
         0,
         {":1: '?? line of nothing 0' is no", ":2:", ":3:", ":4:", ":5:", ": 35 more lines"},
         false,
         0},
        {"a folder in the way",
         nullptr,
         true,
         "",
         1,
         {"settings is not a regular file", "cannot write the settings file"},
         false,
         0},
    };
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryWorkingDirectory config;
        const fs::path path = config.path() / "duel" / "settings";
        // Without the parent folder the stream below would fail without a word, and the case would
        // run as if no file stood there.
        fs::create_directories(path.parent_path());
        if (c.before)
            std::ofstream(path) << c.before;
        if (c.folder)
            fs::create_directory(path);
        const std::string errors = (config.path() / "errors").string();
        // Standard error goes to a file and standard output is dropped, so the exit code from echo
        // is all that output can return. The variable is set for this one command only. If cd
        // fails the program is not started, and echo gives the status of cd.
        std::string command = "cd " DUEL_RUN_DIR " && XDG_CONFIG_HOME='" + config.path().string() +
                              "' ./duel --write-settings " + c.options + " 2>'" + errors +
                              "' >/dev/null; echo $?";
        EXPECT_EQ(output(command), std::to_string(c.exitCode));
        std::vector<std::string> lines = linesOf(readAll(errors));
        // Must come before the loop, which uses the same index for both lists.
        ASSERT_EQ(lines.size(), c.errorLines.size()) << readAll(errors);
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].find(c.errorLines[i]), std::string::npos) << lines[i];
            // A search from the end that may start no later than position 0 can match only at the
            // very beginning, so this checks a prefix.
            EXPECT_EQ(lines[i].rfind("duel: ", 0), 0u) << lines[i];
        }
        if (c.exitCode != 0)
            continue;
        // Starts from the defaults and takes in the file just written. That file must read without
        // a problem, so none of the refused lines may have been carried over into it.
        Settings written;
        std::vector<SettingsProblem> problems;
        readSettings(readAll(path), written, problems);
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(written.fullScreen, !c.writtenWindowed);
        EXPECT_EQ(written.refreshRate, c.writtenRate);
        EXPECT_EQ(readAll(path).rfind("# duel's settings.", 0), 0u) << "written without comments";
    }
}

} // namespace
