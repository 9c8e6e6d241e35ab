// scripts/run-sanitized-tests over a stand-in build whose tests are small shell scripts: which
// failed tests it runs again, and when the run as a whole fails.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// What a stand-in test does the first time it runs; every later run passes cleanly.
enum class Output { Passed, Failure };
// The sanitizer report left on the first run: none, the leak checker's own breakdown, or a real
// leak.
enum class Report { None, TracerDeath, Leak };
// Output, report and exit status are set independently, so a case can combine, for example, a
// passing output with a failing exit status.
struct StandIn {
    std::string name;
    Output output;
    Report report;
    bool exitsWithError;
};

// This text and LEAK end up between single quotes in the shell script, so they must not contain
// any.
const char TRACER_DEATH[] = "==1==LeakSanitizer has encountered a fatal error.\n"
                            "==1==HINT: For debugging, try setting environment variable "
                            "LSAN_OPTIONS=verbosity=1:log_threads=1\n";
const char LEAK[] = "==1==ERROR: LeakSanitizer: detected memory leaks\n"
                    "Direct leak of 16 byte(s) in 1 object(s) allocated from:\n";

// The script writes its report where the sanitizers would, under the program's own name.
std::string script(const StandIn& test) {
    // The marker file tells the first run from later ones. Its name is relative, so the second run
    // must start in the same directory as the first.
    const std::string marker = "ran_" + test.name;
    std::string text = "#!/bin/sh\n";
    text += "if [ -e " + marker + " ]; then echo '[  PASSED  ] 1 test.'; exit 0; fi\n";
    text += "touch " + marker + "\n";
    text += test.output == Output::Passed
                ? "echo '[  PASSED  ] 1 test.'\n"
                : "echo 'case_test.cpp:9: Failure'; echo '[  FAILED  ] Case.Check'\n";
    if (test.report != Report::None) {
        // Splits ASAN_OPTIONS at its colons and takes the value of log_path. The report then goes
        // to a file with that prefix, the test's name and the process id, which keeps parallel
        // tests apart.
        text += "log=$(printf %s \"$ASAN_OPTIONS\" | tr : '\\n' | sed -n 's/^log_path=//p')\n";
        text += "printf '%s' '" + std::string(test.report == Report::Leak ? LEAK : TRACER_DEATH) +
                "' > \"$log." + test.name + ".$$\"\n";
    }
    text += test.exitsWithError ? "exit 1\n" : "exit 0\n";
    return text;
}

// The status is the exit status expected of the whole run. An empty runAgain means that the line
// about running again must not appear at all.
struct SanitizedRunCase {
    const char* name;
    std::vector<StandIn> tests;
    int status;
    const char* runAgain; // the tests named as run again, or nothing
};

// GoogleTest finds this by its argument's type and prints the case's short name in its messages.
void PrintTo(const SanitizedRunCase& c, std::ostream* out) {
    *out << c.name;
}

class SanitizedRun : public testing::TestWithParam<SanitizedRunCase> {};

TEST_P(SanitizedRun, RunsAgainOnlyTheTestsThatFailedForTheTracerAlone) {
    TemporaryWorkingDirectory build;
    // ctest reads its tests from this file, so writing it by hand gives a build to run without
    // configuring one.
    std::ofstream tests(build.path() / "CTestTestfile.cmake");
    for (const StandIn& test : GetParam().tests) {
        fs::path program = build.path() / test.name;
        // The unnamed stream closes at the end of the statement, so the script is complete before
        // it is made executable.
        std::ofstream(program) << script(test);
        fs::permissions(program, fs::perms::owner_all);
        tests << "add_test(" << test.name << " \"" << program.string() << "\")\n";
    }
    // Closing writes out what is still buffered; otherwise the command below could read an
    // incomplete list.
    tests.close();

    std::string command = DUEL_SOURCE_DIR;
    // The exit status is echoed into the output, so a single string carries both the messages and
    // the result to check.
    command += "/scripts/run-sanitized-tests " + build.path().string() + " 2 2>&1; echo status=$?";
    std::string output = program_run::output(command);
    SCOPED_TRACE(output);
    EXPECT_NE(output.find("status=" + std::to_string(GetParam().status)), std::string::npos);
    // The label must be followed by exactly the expected name and a line end, so a second test in
    // the list breaks the match.
    std::string runAgain = "run again for their leak check:";
    if (*GetParam().runAgain)
        EXPECT_NE(output.find(runAgain + " " + GetParam().runAgain + "\n"), std::string::npos);
    else
        EXPECT_EQ(output.find(runAgain), std::string::npos);
}

// The one kind that deserves another run: its checks passed, and only the tracer's breakdown made
// it exit with an error.
const StandIn TRACER_ONLY = {"tracer_only", Output::Passed, Report::TracerDeath, true};

// Each case changes one thing against TRACER_ONLY: a failed assertion or a real leak rules out
// another run and fails the whole, while a test that exits with 0 needs none even with a tracer
// report.
INSTANTIATE_TEST_SUITE_P(
    Cases, SanitizedRun,
    testing::Values(
        SanitizedRunCase{"TracerDeathAlone", {TRACER_ONLY}, 0, "tracer_only"},
        SanitizedRunCase{"AnAssertionElsewhereStillFails",
                         {TRACER_ONLY, {"asserts", Output::Failure, Report::None, true}},
                         1,
                         "tracer_only"},
        SanitizedRunCase{"TracerDeathBesideAnAssertion",
                         {{"both", Output::Failure, Report::TracerDeath, true}},
                         1,
                         ""},
        SanitizedRunCase{"ALeakFound", {{"leaks", Output::Passed, Report::Leak, true}}, 1, ""},
        SanitizedRunCase{"TracerDeathInAPassingTest",
                         {{"child_died", Output::Passed, Report::TracerDeath, false}},
                         0,
                         ""},
        SanitizedRunCase{"AllPassed", {{"clean", Output::Passed, Report::None, false}}, 0, ""}),
    [](const testing::TestParamInfo<SanitizedRunCase>& info) { return info.param.name; });

} // namespace
