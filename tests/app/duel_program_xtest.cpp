// The real program, started from the run directory on a virtual display of 800 by 600 (the
// test's own setting): its window, and the way out on Escape.
#include <gmock/gmock.h>

#include <string>

#include "tests/support/program_run.h"

namespace {

using program_run::output;

constexpr const char* TITLE = "Zorbin\u016fv D3D projekt";

class DuelProgram : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(program.started()); }

    program_run::DuelProcess program{false};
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
    EXPECT_EQ(program.waitForExit(20), 0);
}
