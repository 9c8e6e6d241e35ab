// The windowed build with game files swapped for FIFOs in the middle of a match: the resize
// that follows makes the display anew and reloads every texture. The FIFOs are refused at
// once (their slots stay empty), and the match plays on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/testing_display.h"
#include "tests/support/play_checks.h"
#include "tests/support/play_harness.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int SWAP = 20, RESIZE = 21, END = 60;
const char* const SWAPPED[] = {"T12.bmp", "Flare2.dds"};

TEST(FifoSwap, TheResizeAfterItReloadsTheTexturesWithoutWaitingOnTheFifos) {
    play::outputDirectory(); // the frames go where the test started, not into the copy
    TemporaryWorkingDirectory directory;
    fs::create_directories("run/SOUNDS");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(DUEL_RUN_DIR)) {
        fs::path relative = fs::relative(entry.path(), DUEL_RUN_DIR);
        std::string extension = entry.path().extension().string();
        if (extension == ".bmp" || extension == ".dds" || extension == ".WAV")
            fs::copy_file(entry.path(), "run" / relative);
    }
    const std::string run = (directory.path() / "run").string();
    // Without the refusal the reload waits on a FIFO for ever: the test ends there.
    alarm(120);
    std::map<int, unsigned> displaysMade;
    play::Script script;
    script.name = "fifo_swap_windowed";
    script.frames = END;
    script.captures = {END - 1};
    script.runDirectory = run;
    script.inputs.push_back({SWAP, false, [run](HWND) {
                                 for (const char* file : SWAPPED) {
                                     fs::remove(fs::path(run) / file);
                                     mkfifo((fs::path(run) / file).c_str(), 0600);
                                 }
                             }});
    script.inputs.push_back(play::resizeWindow(RESIZE, 640, 480));
    script.onFrame = [&](int present) {
        displaysMade[present] = display_testing::heldObjects().displaysMade;
    };
    const play::Played played = play::play(script);
    alarm(0);
    EXPECT_EQ(played.exitCode, 0);
    EXPECT_EQ(played.presents, END);
    EXPECT_GT(displaysMade[END - 1], displaysMade[SWAP - 1]) << "the resize made a new display";
    const display_testing::Frame& last = played.frame(END - 1);
    ASSERT_EQ(last.width, 640);
    ASSERT_EQ(last.height, 480);
    EXPECT_GT(play::fractionOf(last, {0, 240, 640, 480},
                               [](play::Rgb c) { return c.r + c.g + c.b > 30; }),
              0.9)
        << "the arena is drawn";
}

} // namespace
