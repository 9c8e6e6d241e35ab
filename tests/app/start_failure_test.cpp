// The real program where it cannot start: no display at all, or a screen it cannot draw on. It
// says so in an error box where one can be shown (dismissed here with Return), and on standard
// error, and ends with 1 at once instead of playing unseen or ending as if all went well.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "tests/support/program_run.h"

namespace {

const std::string WITH_DISPLAY = DUEL_SOURCE_DIR "/tests/with-display";

// Starts ./duel with its standard error to $ERRORS; with "box", waits up to five seconds for
// its box and presses Return on it. Prints the program's exit code.
const char* const RUN_SCRIPT = R"(./duel 2>"$ERRORS" & pid=$!
if [ "$1" = box ]; then
    for i in $(seq 50); do
        w=$(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Korf.*/\1/p')
        [ -n "$w" ] && break
        sleep 0.1
    done
    [ -n "$w" ] && xdotool windowfocus --sync "$w" key Return
fi
wait $pid
echo $?
)";

struct FailureCase {
    const char* label;
    std::string environment; // for env, before the script
    bool box;                // a box can be shown and must be dismissed
    const char* detail;      // what the layer adds on standard error
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.label;
}

class StartFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StartFailure, IsReportedAndEndsTheProgramWithOne) {
    const std::string errors = testing::TempDir() + "start_failure_errors.txt";
    const std::string script = testing::TempDir() + "start_failure_run.sh";
    std::ofstream(script) << RUN_SCRIPT;
    const std::string command = "cd " DUEL_RUN_DIR " && ERRORS=" + errors + " timeout 30 env " +
                                GetParam().environment + " sh " + script +
                                (GetParam().box ? " box" : "");
    EXPECT_EQ(program_run::output(command), "1") << command;
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Korf\xC3\xADk: Okno nelze otev\xC5\x99\xC3\xADt"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find(GetParam().detail), std::string::npos) << text.str();
}

INSTANTIATE_TEST_SUITE_P(
    Displays, StartFailure,
    testing::Values(
        FailureCase{"NoDisplaySet", "-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY", false,
                    "no window: no display found"},
        FailureCase{"NoServerThere", "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=:4093", false,
                    "no window: no display found"},
        FailureCase{"NonsenseDisplay", "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=nonsense",
                    false, "no window: no display found"},
        FailureCase{"EightBitScreen", "-u SDL_VIDEODRIVER DUEL_SCREEN=800x600x8 " + WITH_DISPLAY,
                    true, "no window: "}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
