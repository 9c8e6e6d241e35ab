// The replay menu's export job, run on a stand-in for the export program (a shell script that
// writes what the export writes and ends as it would), and the names its videos get.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "menu/video_export_job.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using State = VideoExportJob::State;

// Runs VideoExportJob against small shell scripts and checks the state, percentage and reason it
// reports, then checks the video names. A job is started once, polled until it leaves Running, and
// only then asked for its results. The scripts record their arguments in a file, so the command
// line the job builds is checked too.
struct JobCase {
    const char* name;
    const char* script; // the stand-in's body; its arguments are written to args
    State ended;
    int percent;
    // An empty string is found in any text, so the successful case makes no demand on the reason.
    const char* reason; // a part of it
};

// Progress is written to the error stream, and the last bar decides the percentage: 40 and then
// 100 gives 100, while a stop after the 50 bar leaves 50. The bar may end with a newline or start
// with a carriage return. The killed script prints nothing, so its reason has to come from how the
// process ended.
const JobCase CASES[] = {
    {"written",
     "printf '[####....]  40%%  0:03 left\\n' >&2\n"
     "printf '[########] 100%%  0:00 left\\n' >&2\n"
     "echo \"duel: wrote '$4' (80 frames)\" >&2\nexit 0\n",
     State::Written, 100, ""},
    {"refused recording",
     "echo 'duel: the recording does not replay: the match parts from it at step 9' >&2\n"
     "exit 1\n",
     State::Failed, 0, "parts from it at step 9"},
    {"interrupted half way, its bar redrawn in place",
     "printf '\\r[####....]  50%%  0:01 left' >&2\n"
     "printf '\\nduel: interrupted; the video was not written\\n' >&2\nexit 130\n",
     State::Failed, 50, "interrupted"},
    {"silent and killed", "kill -9 $$\n", State::Failed, 0, "status"},
};

class ExportJob : public testing::TestWithParam<JobCase> {};

// Polls as the frames do, with a generous deadline.
State runToEnd(VideoExportJob& job) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The deadline turns an export that never ends into a failed comparison, since Running is then
    // returned, instead of a hanging test.
    while (job.state() == State::Running && std::chrono::steady_clock::now() < deadline) {
        job.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return job.state();
}

TEST_P(ExportJob, FollowsTheExportToItsEndAndSaysWhy) {
    TemporaryWorkingDirectory directory;
    const fs::path script = directory.path() / "export";
    const fs::path arguments = directory.path() / "args";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // completely written before it is made executable and started.
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" > '" << arguments.string() << "'\n"
                          << GetParam().script;
    chmod(script.c_str(), 0755);
    VideoExportJob job(script.string());
    ASSERT_TRUE(job.start("in.rec", "out.mp4", 1.25, 3));
    EXPECT_EQ(job.state(), State::Running);
    EXPECT_FALSE(job.start("in.rec", "other.mp4", 0, -1)) << "a second export while one runs";
    EXPECT_EQ(runToEnd(job), GetParam().ended);
    EXPECT_EQ(job.percent(), GetParam().percent);
    EXPECT_NE(job.reason().find(GetParam().reason), std::string::npos) << job.reason();
    // The refused second start named other.mp4, so this also shows that it left the running job's
    // output alone.
    EXPECT_EQ(job.output(), "out.mp4");
    std::stringstream given;
    given << std::ifstream(arguments).rdbuf();
    // Times are passed in seconds with three decimals, 1.25 as 1.250 and 3 as 3.000. echo joins
    // the arguments with spaces and adds the newline.
    EXPECT_EQ(given.str(), "--export-video in.rec out.mp4 --from 1.250 --to 3.000\n");
}

INSTANTIATE_TEST_SUITE_P(Ends, ExportJob, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<JobCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // spaces and commas are dropped: "silent and killed" becomes
                             // silentandkilled.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

TEST(ExportJobStart, TheWholeRecordingHasNoEndAndAMissingProgramFails) {
    TemporaryWorkingDirectory directory;
    const fs::path script = directory.path() / "export";
    const fs::path arguments = directory.path() / "args";
    std::ofstream(script) << "#!/bin/sh\necho \"$@\" > '" << arguments.string() << "'\n";
    chmod(script.c_str(), 0755);
    VideoExportJob whole(script.string());
    // An end of -1 means up to the end of the recording, and --to is then left out altogether.
    ASSERT_TRUE(whole.start("in.rec", "out.mp4", 0, -1));
    EXPECT_EQ(runToEnd(whole), State::Written);
    std::stringstream given;
    given << std::ifstream(arguments).rdbuf();
    EXPECT_EQ(given.str(), "--export-video in.rec out.mp4 --from 0.000\n");

    // A program that cannot be started is reported by start itself, so the state is Failed without
    // a single poll.
    VideoExportJob missing((directory.path() / "none").string());
    EXPECT_FALSE(missing.start("in.rec", "out.mp4", 0, -1));
    EXPECT_EQ(missing.state(), State::Failed);
    EXPECT_FALSE(missing.reason().empty());
}

TEST(VideoNames, AreTheRecordingsWithThePartsEndsAndNeverAnExistingFile) {
    EXPECT_EQ(videoFileName("2026-12-20_10-00-00_local_1-0.rec", 0, -1, true),
              "2026-12-20_10-00-00_local_1-0.mp4");
    // The part's ends are written in minutes and whole seconds: 65.5 is cut down to 1m05s, and 80
    // is 1m20s.
    EXPECT_EQ(videoFileName("2026-12-20_10-00-00_local_1-0.rec", 65.5, 80, false),
              "2026-12-20_10-00-00_local_1-0_1m05s-1m20s.mp4");
    EXPECT_EQ(videoFileName("", 0, -1, true), "duel.mp4");

    TemporaryWorkingDirectory directory;
    const std::string folder = directory.path().string();
    EXPECT_EQ(freeVideoPath(folder, "a.mp4"), folder + "/a.mp4");
    std::ofstream(folder + "/a.mp4") << "x";
    std::ofstream(folder + "/a-2.mp4") << "x";
    // The numbering begins at 2 and goes on past names already taken, so with a.mp4 and a-2.mp4
    // present the next is a-3.mp4.
    EXPECT_EQ(freeVideoPath(folder, "a.mp4"), folder + "/a-3.mp4");
}

} // namespace
