// The video export refuses what it cannot write whole, and leaves no file under the output's
// name nor any temporary one beside it: a damaged recording, one whose digests part from this
// build's match, an output it cannot write or whose name says no format, a disk that fills up
// during the export, and an interrupt (Ctrl+C). Each ends with a non-zero exit and a message.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "input/recording.h"
#include "tests/support/export_run.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_edit.h"
#include "tests/support/scripted_match.h"

namespace {

namespace fs = std::filesystem;

// Long enough that the interrupt comes while the pictures are being written.
constexpr int STEPS = 4000;

std::string folder;

std::string file(const std::string& name) {
    return folder + "/" + name;
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ExportFailures : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder = fs::absolute("video_export_failures").string();
        fs::remove_all(folder);
        fs::create_directories(folder);
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        std::string command = "DUEL_EXPORT_FILE='" + file("match.rec") + "' '" + self +
                              "' --gtest_also_run_disabled_tests "
                              "--gtest_filter=ExportFailuresChild.DISABLED_Record > '" +
                              file("match.rec") + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(loadRecording(file("match.rec"), recording).error, RecordingError::None);
    }
    void SetUp() override { fs::create_directories(file("out")); }
    void TearDown() override { fs::remove_all(file("out")); }

    // What the output folder holds after the export.
    static std::vector<std::string> left() { return export_run::filesIn(file("out")); }

    static inline Recording recording;
};

struct Refusal {
    const char* name;
    std::function<std::string()> recording; // makes the recording to export, gives its path
    const char* output;                     // in the output folder
    int exitCode;
    const char* message;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

std::string damaged() {
    std::string path = file("damaged.rec");
    std::string bytes = readText(file("match.rec"));
    bytes[bytes.size() / 2] ^= 0x40;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string partingFromThisBuild() {
    Recording changed;
    loadRecording(file("match.rec"), changed);
    changed.digests[changed.digests.size() / 2].digest ^= 1;
    writeRecording(file("parting.rec"), changed);
    return file("parting.rec");
}

std::string otherSetUp() {
    Recording changed;
    loadRecording(file("match.rec"), changed);
    changed.startDigest ^= 1;
    writeRecording(file("other.rec"), changed);
    return file("other.rec");
}

std::string good() {
    return file("match.rec");
}

const Refusal REFUSALS[] = {
    {"damaged", damaged, "v.mp4", 1, "is damaged"},
    {"parting", partingFromThisBuild, "v.mp4", 1, "does not replay: the match parts from it"},
    {"other_set_up", otherSetUp, "v.webm", 1, "does not replay: the match set-up differs"},
    {"missing_folder", good, "no/such/folder/v.mp4", 1, "cannot write"},
    {"folder_as_output", good, ".", 1, "does not end in .mp4, .webm or .mkv"},
    {"unknown_extension", good, "v.avi", 1, "does not end in .mp4, .webm or .mkv"},
};

class ExportRefusals : public ExportFailures, public testing::WithParamInterface<Refusal> {};

TEST_P(ExportRefusals, NothingIsWrittenAndTheMessageSaysWhy) {
    const Refusal& refusal = GetParam();
    export_run::Result result =
        export_run::exportVideo(refusal.recording(), file("out/") + refusal.output);
    EXPECT_EQ(result.exitCode, refusal.exitCode) << result.errors;
    EXPECT_NE(result.errors.find(refusal.message), std::string::npos) << result.errors;
    EXPECT_EQ(left(), std::vector<std::string>{}) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportRefusals, testing::ValuesIn(REFUSALS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportFailures, AnOutputThatIsAFolderIsNotReplaced) {
    fs::create_directories(file("out/v.mp4"));
    export_run::Result result = export_run::exportVideo(good(), file("out/v.mp4"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("is not a file that can be replaced"), std::string::npos)
        << result.errors;
    EXPECT_EQ(left(), std::vector<std::string>{"v.mp4"});
    EXPECT_TRUE(fs::is_directory(file("out/v.mp4")));
}

// A disk of 256 KiB of its own (a tmpfs in a mount namespace made for the export) fills up
// long before the video is written.
TEST_F(ExportFailures, AFullDiskLeavesNoFile) {
    std::string disk = file("out");
    std::string command = "unshare --mount sh -c \"mount -t tmpfs -o size=256k tmpfs '" + disk +
                          "' || exit 99; cd '" DUEL_RUN_DIR "' && ./duel --export-video '" +
                          good() + "' '" + disk + "/v.mp4' 2>'" + file("full.err") +
                          "'; echo \\$?; ls -A '" + disk + "'\" 2>/dev/null";
    std::string output = program_run::output(command);
    if (output.empty() || output.rfind("99", 0) == 0)
        GTEST_SKIP() << "no mount namespace with a tmpfs here";
    std::string errors = readText(file("full.err"));
    EXPECT_EQ(output, "1") << "exit code, then the files left on the disk; " << errors;
    EXPECT_NE(errors.find("could not write"), std::string::npos) << errors;
}

TEST_F(ExportFailures, AnInterruptLeavesNoFileAndEndsWithItsCode) {
    std::string output = file("out/v.mp4");
    program_run::DuelProcess duel({"--export-video", good(), output}, file("interrupt.err"));
    ASSERT_TRUE(duel.started());
    // Interrupted once ffmpeg has begun writing the temporary file.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool writing = false;
    while (!writing && std::chrono::steady_clock::now() < deadline && duel.waitForExit(0) == -1) {
        for (const std::string& name : left())
            writing = writing || (name.find(".part-") != std::string::npos &&
                                  fs::file_size(file("out/" + name)) > 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(writing) << readText(file("interrupt.err"));
    duel.signal(SIGINT);
    EXPECT_EQ(duel.waitForExit(60), 130);
    EXPECT_NE(readText(file("interrupt.err")).find("interrupted"), std::string::npos);
    EXPECT_EQ(left(), std::vector<std::string>{});
}

TEST(ExportFailuresChild, DISABLED_Record) {
    EXPECT_TRUE(recordScriptedMatch(std::getenv("DUEL_EXPORT_FILE"), STEPS, 256));
}

} // namespace
