// The real program, build/run/duel, on its own virtual display (1024 by 768) and driven by real X
// events: it starts and shows the match, tank 1 drives on the arrow key, and Escape ends it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (size_t read = fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, read);
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The whole screen, saved as PNG and read back through a binary PPM.
display_testing::Frame screenshot(const std::string& path) {
    display_testing::Frame frame;
    if (std::system(("xwd -root | convert xwd:- -strip " + path).c_str()) != 0)
        return frame;
    FILE* pipe = popen(("convert " + path + " -strip -depth 8 ppm:-").c_str(), "r");
    if (!pipe)
        return frame;
    int width = 0, height = 0, maximum = 0;
    if (std::fscanf(pipe, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 255 &&
        std::fgetc(pipe) != EOF && width > 0 && height > 0 && width <= 8192 && height <= 8192) {
        frame.rgb.resize(size_t(width) * height * 3);
        if (std::fread(frame.rgb.data(), 1, frame.rgb.size(), pipe) == frame.rgb.size()) {
            frame.width = width;
            frame.height = height;
        }
    }
    pclose(pipe);
    return frame;
}

class DuelSmoke : public testing::Test {
  protected:
    void SetUp() override {
        program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            // The program as it is run; its complaints about the missing sound card aside.
            std::freopen("/dev/null", "w", stderr);
            if (chdir(DUEL_RUN_DIR) == 0)
                execl("./duel", "duel", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    void TearDown() override {
        if (program > 0) {
            kill(program, SIGKILL);
            waitpid(program, nullptr, 0);
        }
    }

    // The exit code once the program has ended, or -1 if it still runs after ten seconds.
    int waitForExit() {
        for (int attempt = 0; attempt < 200; ++attempt) {
            int status = 0;
            if (waitpid(program, &status, WNOHANG) == program) {
                program = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

    pid_t program = -1;
};

// The tanks' band of the 800 by 600 picture, scaled to the screen.
constexpr Region SCREEN_ARENA = {0, 218, 1024, 550};

TEST_F(DuelSmoke, ShowsTheMatchDrivesOnTheArrowKeyAndEndsOnEscape) {
    std::string window =
        output("timeout 20 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window with the title appeared";
    output("xdotool windowfocus --sync " + window);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    display_testing::Frame start = screenshot(play::outputDirectory() + "/duel_smoke_start.png");
    ASSERT_EQ(start.width, 1024);
    ASSERT_EQ(start.height, 768);
    // The panel's headline in the top-left, both tanks side by side.
    EXPECT_GE(play::countPixels(start, {130, 60, 420, 120}, play::near({0, 240, 0}, 16)), 200);
    double tank1X = 0, tank1Y = 0, tank2X = 0, tank2Y = 0;
    ASSERT_TRUE(play::centroidOf(start, SCREEN_ARENA, tank1Colour, &tank1X, &tank1Y));
    ASSERT_TRUE(play::densestWindow(start, SCREEN_ARENA, 76, 46, tank2Colour, &tank2X, &tank2Y));
    EXPECT_GT(tank1X, 600);
    EXPECT_LT(tank2X, 420);
    EXPECT_NEAR(tank1Y, tank2Y, 20);

    // Tank 1 drives forward, away from tank 2, for about a second.
    output("xdotool keydown --window " + window + " Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    output("xdotool keyup --window " + window + " Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    display_testing::Frame driven = screenshot(play::outputDirectory() + "/duel_smoke_driven.png");
    ASSERT_EQ(driven.width, 1024);
    double movedX = 0, movedY = 0;
    ASSERT_TRUE(play::centroidOf(driven, SCREEN_ARENA, tank1Colour, &movedX, &movedY));
    EXPECT_GT(movedX, tank1X + 5) << "tank 1 did not drive";

    output("xdotool key --window " + window + " Escape");
    EXPECT_EQ(waitForExit(), 0);
}

} // namespace
