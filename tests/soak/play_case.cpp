// Plays the program once in a given run directory, for a test that needs one process per play
// (the match objects are static): both players drive and fire for the given number of frames,
// then Escape ends the program. Message boxes are recorded, not shown. What happened goes to
// play_case.txt in the current folder:
//   exit <code>
//   presents <count>
//   overran <0 or 1>
//   box <type> <caption bytes in hex> <text bytes in hex>      (one line per message box)
//   picture <headline pixels> <lit share of the arena>
// The picture is the last frame but one (kept as e2e/play_case_<frame>.png): the pixels of the
// headline's green in its place, and the share of the lower half of the screen that is not
// black.
//
//   soak_play_case <run directory> <frames>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/play_checks.h"
#include "tests/support/play_harness.h"
#include "tests/support/soak_pilot.h"

namespace {

std::string hex(const std::string& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out.empty() ? "-" : out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <run directory> <frames>\n", argv[0]);
        return 2;
    }
    const int frames = std::atoi(argv[2]);
    FILE* out = std::fopen("play_case.txt", "w");
    if (!out || frames < 2)
        return 2;

    soak::Pilot pilot(1, frames * 2);
    play::Script script;
    script.name = "play_case";
    script.runDirectory = argv[1];
    script.frames = frames;
    script.audio = play::Audio::Discard;
    script.captures = {frames - 1};
    script.onFrame = [&](int present) {
        if (present < frames - 1)
            pilot.steer(present);
        else
            pilot.letGo();
    };
    testing_win32::recordMessageBoxes(true);
    play::Played played = play::play(script);

    std::fprintf(out, "exit %d\npresents %d\noverran %d\n", played.exitCode, played.presents,
                 played.overran ? 1 : 0);
    const display_testing::Frame& last = played.frame(frames - 1);
    if (last.width == 800 && last.height == 600) {
        int headline = play::countPixels(last, {100, 50, 420, 100}, play::near({0, 240, 0}, 12));
        double lit = play::fractionOf(last, {0, 300, 800, 600},
                                      [](play::Rgb c) { return c.r + c.g + c.b > 30; });
        std::fprintf(out, "picture %d %.3f\n", headline, lit);
    }
    for (const testing_win32::MessageBoxRecord& box : testing_win32::recordedMessageBoxes())
        std::fprintf(out, "box %u %s %s\n", box.type, hex(box.caption).c_str(),
                     hex(box.text).c_str());
    return std::fclose(out) == 0 ? 0 : 2;
}
