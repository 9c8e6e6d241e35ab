// Host and join through the menus alone, two programs side by side in windows: one hosts on a
// port typed into its host screen with its pass phrase turned off, the other types 127.0.0.1 and
// the port into its join screen; both begin the network match, each recording it into its
// recordings folder, and the joiner remembers the address in its settings file. Then the same with
// the pass phrase on: the joiner types it into its join screen, and it reaches the joining program
// on its standard input, never on its command line, in its terminal or in its settings file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "input/recording.h"
#include "tests/support/menu_program.h"

namespace {

using namespace menu_program;

constexpr int START_SECONDS = 60;
constexpr const char* BEGINS = "the network match begins";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool waitForText(const std::string& path, const std::string& text, int seconds) {
    for (int poll = 0; poll < seconds * 5; ++poll) {
        if (readFile(path).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// Waits for a recording in the folder to hold steps: its part file has grown past its head.
bool waitForRecordedSteps(const std::filesystem::path& folder, int seconds) {
    constexpr uintmax_t HEAD_BYTES = 64;
    for (int poll = 0; poll < seconds * 5; ++poll) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().filename().string().find(".part") != std::string::npos &&
                entry.file_size(error) > HEAD_BYTES * 4)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

// The keys that type a number.
std::string digitKeys(const std::string& number) {
    std::string keys;
    for (char c : number)
        keys += (keys.empty() ? "" : " ") + (c == '.' ? std::string("period") : std::string(1, c));
    return keys;
}

TEST(MenuNetwork, HostAndJoinThroughTheMenus) {
    TestHome hostHome, joinHome;
    // A port of this test's own, away from the default the other network tests use.
    const std::string port = std::to_string(30000 + getpid() % 20000);
    const std::string hostErrors = (hostHome.path() / "stderr").string();
    const std::string joinErrors = (joinHome.path() / "stderr").string();

    MenuProgram host(hostHome, {"--menu", "--windowed"}, hostErrors);
    ASSERT_TRUE(host.focusWindow(START_SECONDS));
    host.key("Down Down Return");
    host.key("BackSpace BackSpace BackSpace BackSpace BackSpace");
    host.key(digitKeys(port));
    host.key("Down Right"); // the pass phrase off
    host.key("Down Return");
    ASSERT_TRUE(host.waitForCommandLine("--host " + port + " --unprotected", START_SECONDS))
        << host.commandLine();

    MenuProgram joiner(joinHome, {"--menu", "--windowed"}, joinErrors);
    ASSERT_TRUE(joiner.focusWindow(START_SECONDS));
    joiner.key("Down Down Down Return");
    joiner.key(digitKeys("127.0.0.1"));
    joiner.key("Down Return"); // the port's field
    joiner.key("BackSpace BackSpace BackSpace BackSpace BackSpace");
    joiner.key(digitKeys(port));
    joiner.key("Down Down Down Down Return");
    ASSERT_TRUE(joiner.waitForCommandLine("--join 127.0.0.1:" + port, START_SECONDS))
        << joiner.commandLine();

    EXPECT_TRUE(waitForText(hostErrors, BEGINS, START_SECONDS)) << readFile(hostErrors);
    EXPECT_TRUE(waitForText(joinErrors, BEGINS, START_SECONDS)) << readFile(joinErrors);
    EXPECT_NE(readFile(joinHome.settingsFile()).find("joined = 127.0.0.1\n"), std::string::npos);

    // Each side records into its recordings folder, as a local match from the menu does; once
    // it quits the file is named for its side and replays its steps.
    struct Side {
        MenuProgram& program;
        const TestHome& home;
        const char* mode;
    };
    for (const Side& side : {Side{joiner, joinHome, "_join"}, Side{host, hostHome, "_host"}}) {
        SCOPED_TRACE(side.mode);
        EXPECT_NE(side.program.commandLine().find("--record " + side.home.recordings().string()),
                  std::string::npos)
            << side.program.commandLine();
        ASSERT_TRUE(waitForRecordedSteps(side.home.recordings(), START_SECONDS));
        ASSERT_TRUE(side.program.focusWindow(START_SECONDS));
        side.program.key("Escape");
        EXPECT_EQ(side.program.waitForExit(START_SECONDS), 0);
        std::string found;
        for (const auto& entry : std::filesystem::directory_iterator(side.home.recordings()))
            if (entry.path().filename().string().find(side.mode) != std::string::npos)
                found = entry.path().string();
        ASSERT_FALSE(found.empty()) << "no recording of the side";
        EXPECT_EQ(found.substr(found.size() - 4), ".rec") << found;
        Recording recording;
        ASSERT_EQ(loadRecording(found, recording).error, RecordingError::None) << found;
        EXPECT_GT(recording.steps.size(), 0u);
    }
}

// The keys that type a pass phrase (its letters in lower case, as a player types them).
std::string phraseKeys(const std::string& phrase) {
    std::string keys;
    for (char c : phrase)
        if (c != '-')
            keys += (keys.empty() ? "" : " ") + std::string(1, char(std::tolower(c)));
    return keys;
}

TEST(MenuNetwork, JoinWithThePassPhraseTypedIntoTheJoinScreen) {
    TestHome hostHome, joinHome;
    const std::string port = std::to_string(30000 + (getpid() + 7) % 20000);
    const std::string phrase = "K7QM-2HXD-9RTV-4WNB";
    const std::string hostErrors = (hostHome.path() / "stderr").string();
    const std::string joinErrors = (joinHome.path() / "stderr").string();

    // The host's secret of the test's choosing; the joiner knows it only from the keys typed.
    setenv("DUEL_TEST_PASS_PHRASE", phrase.c_str(), 1);
    MenuProgram host(hostHome, {"--menu", "--windowed"}, hostErrors);
    unsetenv("DUEL_TEST_PASS_PHRASE");
    ASSERT_TRUE(host.focusWindow(START_SECONDS));
    host.key("Down Down Return");
    host.key("BackSpace BackSpace BackSpace BackSpace BackSpace");
    host.key(digitKeys(port));
    host.key("Down Down Return"); // protected, as the screen starts
    ASSERT_TRUE(host.waitForCommandLine("--host " + port, START_SECONDS)) << host.commandLine();
    EXPECT_EQ(host.commandLine().find("--unprotected"), std::string::npos) << host.commandLine();

    MenuProgram joiner(joinHome, {"--menu", "--windowed"}, joinErrors);
    ASSERT_TRUE(joiner.focusWindow(START_SECONDS));
    joiner.key("Down Down Down Return");
    joiner.key(digitKeys("127.0.0.1"));
    joiner.key("Down Return"); // the port's field
    joiner.key("BackSpace BackSpace BackSpace BackSpace BackSpace");
    joiner.key(digitKeys(port));
    joiner.key("Down Return"); // the pass phrase's field
    joiner.key(phraseKeys(phrase));
    joiner.key("Down Down Down Return");
    ASSERT_TRUE(
        joiner.waitForCommandLine("--join 127.0.0.1:" + port + " --secret -", START_SECONDS))
        << joiner.commandLine();

    EXPECT_TRUE(waitForText(hostErrors, BEGINS, START_SECONDS)) << readFile(hostErrors);
    EXPECT_TRUE(waitForText(joinErrors, BEGINS, START_SECONDS)) << readFile(joinErrors);
    const std::string compact = phrase.substr(0, 4) + phrase.substr(5, 4);
    for (const std::string& seen :
         {joiner.commandLine(), readFile(joinErrors), readFile(joinHome.settingsFile())}) {
        EXPECT_EQ(seen.find(phrase), std::string::npos) << seen;
        EXPECT_EQ(seen.find(compact), std::string::npos) << seen;
    }
    EXPECT_NE(readFile(joinHome.settingsFile()).find("joined = 127.0.0.1\n"), std::string::npos);
}

} // namespace
