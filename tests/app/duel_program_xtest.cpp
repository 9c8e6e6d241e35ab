// The real program, started from the run directory on a virtual display of 800 by 600 (the
// test's own setting): its window, and the way out on Escape.
#include <gmock/gmock.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

constexpr const char* TITLE = "Zorbin\u016fv D3D projekt";

// Runs a shell command and returns what it printed, without the last line break.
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

class DuelProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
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

    // The exit status once the program has ended, or -1 if it is still running after a
    // generous while (it is then left to TearDown).
    int waitForExit() {
        for (int attempt = 0; attempt < 400; ++attempt) {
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

} // namespace

TEST_F(DuelProgram, OpensAFullScreenSizedWindowWithItsTitleAndIconAndQuitsOnEscape) {
    // xdotool's pattern does not take the title's non-ASCII letter; its start is enough.
    std::string window =
        output("timeout 20 xdotool search --sync --onlyvisible --name '^Zorbin' | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window with the title appeared";
    EXPECT_EQ(output("xdotool getwindowname " + window), TITLE);
    EXPECT_EQ(output("xdotool getdisplaygeometry"), "800 600");
    EXPECT_EQ(output("xdotool getwindowgeometry --shell " + window + " | grep -v WINDOW | sort"),
              "HEIGHT=600\nSCREEN=0\nWIDTH=800\nX=0\nY=0");
    // The icon's width and height, the first two numbers of the property.
    EXPECT_EQ(output("xprop -id " + window + " -f _NET_WM_ICON 32c ' $0 $1' _NET_WM_ICON"),
              "_NET_WM_ICON(CARDINAL) 32 32");
    output("xdotool windowfocus --sync " + window + " key Escape");
    EXPECT_EQ(waitForExit(), 0);
}
