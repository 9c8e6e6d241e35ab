// The network notices (the host's waiting lines, drawn from the picture's middle) in a window
// made small: they stay inside the window, in its right half, at its top, in a picture of
// 400 by 300 and of 320 by 240, as the overlay follows the picture's size.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/net_program.h"
#include "tests/support/play_checks.h"

namespace {

using net_program::Program;
using net_program::VirtualDisplay;

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

// The inside of the window, from xdotool's X=, Y=, WIDTH= and HEIGHT= lines.
Geometry geometry(const std::string& display, const std::string& window) {
    std::istringstream lines(
        output("DISPLAY=" + display + " timeout 10 xdotool getwindowgeometry --shell " + window));
    Geometry g;
    for (std::string line; std::getline(lines, line);) {
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = line.substr(0, equals);
        int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X")
            g.x = value;
        else if (name == "Y")
            g.y = value;
        else if (name == "WIDTH")
            g.width = value;
        else if (name == "HEIGHT")
            g.height = value;
    }
    return g;
}

const play::ColourTest noticeRed = play::near({240, 0, 0}, 24);

class SmallWindowNotices : public testing::TestWithParam<Geometry> {};

TEST_P(SmallWindowNotices, StayInsideTheWindowAtItsTopRight) {
    const Geometry wanted = GetParam();
    VirtualDisplay screen;
    ASSERT_TRUE(screen.started());
    uint16_t port = net_program::freePort();
    Program host(screen, {"--windowed", "--host", std::to_string(port)});
    ASSERT_TRUE(host.waitForError("waiting for the other player", 30)) << host.errors();
    std::string window = output("DISPLAY=" + screen.name() +
                                " timeout 20 xdotool search --sync --onlyvisible --name "
                                "'^Zorbin' | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window appeared";
    window.erase(window.find_last_not_of("\n") + 1);
    output("DISPLAY=" + screen.name() + " timeout 10 xdotool windowsize --sync " + window + " " +
           std::to_string(wanted.width) + " " + std::to_string(wanted.height));

    // The picture follows the window within a few frames: wait for the notices to show in the
    // window's top right, as long as a loaded machine may need.
    Geometry at;
    int inside = 0, outside = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        at = geometry(screen.name(), window);
        display_testing::Frame frame = host.screen();
        if (at.width == wanted.width && at.height == wanted.height && frame.width > 0) {
            play::Region topRight = {at.x + at.width * 45 / 100, at.y, at.x + at.width,
                                     at.y + at.height / 5};
            play::Region everywhere = {0, 0, frame.width, frame.height};
            inside = play::countPixels(frame, topRight, noticeRed);
            outside = play::countPixels(frame, everywhere, noticeRed) - inside;
            if (inside > 40) {
                display_testing::savePng(
                    frame,
                    ("small-window-notices-" + std::to_string(wanted.width) + ".png").c_str());
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(at.width, wanted.width);
    EXPECT_EQ(at.height, wanted.height);
    EXPECT_GT(inside, 40) << "the notices are not in the window's top right";
    EXPECT_EQ(outside, 0) << "notice pixels outside the window's top right";
    host.key("key", "Escape");
    EXPECT_EQ(host.waitForExit(20), 0) << host.errors();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallWindowNotices,
                         testing::Values(Geometry{0, 0, 400, 300}, Geometry{0, 0, 320, 240}),
                         [](const testing::TestParamInfo<Geometry>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
