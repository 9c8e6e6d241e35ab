/*
 * Runs one script against WinMain inside this process. play() checks the script, starts the
 * recording, enters the run directory, installs the hooks and calls the entry, which returns only
 * when the program ends. In between, control comes back here through the hooks alone: a present
 * keeps the frame, arms the next capture and hands out due inputs, while an idle poll moves the
 * clock. Player holds the Script and the Played by reference, so both have to outlive the hooks.
 * The steps in play() depend on their order, above all those before the change of directory.
 */
#include "tests/support/play_harness.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "app/app_state.h"
#include "app/shell.h"
#include "game/game_world.h"
#include "game/match_scene.h"
#include "resources/program_resources.h"
#include "scene/camera.h"

namespace play {

namespace {

using testing_win32::PollKind;

Input inputAt(int frame, std::function<void(HWND)> act) {
    return {frame, false, std::move(act)};
}

// Hands the script's inputs to the program at their frames, keeps the chosen frames, runs the
// test clock and ends the program.
class Player {
  public:
    // The inputs are copied so that the Escape pair can be added and sorted in. With 100 frames,
    // the press goes out after present 99 and the release after present 100.
    Player(const Script& script, Played& played) : script(script), played(played) {
        inputs = script.inputs;
        if (script.frames > 0) {
            inputs.push_back(press(script.frames, SDL_SCANCODE_ESCAPE));
            inputs.push_back(release(script.frames + 1, SDL_SCANCODE_ESCAPE));
        }
        // giveDueInputs stops at the first input that is not due, so the list must be in frame
        // order; the stable sort keeps the script's order within a frame.
        std::stable_sort(inputs.begin(), inputs.end(),
                         [](const Input& a, const Input& b) { return a.frame < b.frame; });
        // The Escape release counts too: 100 frames and an overrun of 600 give last = 101 and a
        // quit request at present 701. With frames 0, the latest input decides.
        int last = script.frames;
        for (const Input& input : inputs)
            last = std::max(last, input.frame);
        overrunAt = last + script.overrunFrames;
    }

    // Whether to capture is decided before a frame is made, so present 1 is armed here. The only
    // input that can be due this early is the Escape press of a one-frame script, since
    // checkScript refuses script inputs below frame 2.
    void begin() {
        display_testing::captureFrames(wanted(1));
        giveDueInputs(0, false);
    }

    void presented(int present) {
        // The frame is stored before onFrame runs and before the inputs for the next frame are
        // given, so neither can affect what is kept.
        keep(present);
        if (script.onFrame)
            script.onFrame(present);
        display_testing::captureFrames(wanted(present + 1));
        giveDueInputs(present, false);
        // The flag also makes sure that quit is requested once, though presents may go on after
        // it.
        if (present >= overrunAt && !played.overran) {
            played.overran = true;
            testing_win32::requestQuit();
        }
    }

    // An idle poll is followed by a frame step.
    void polled(PollKind kind) {
        // The clock advances by a fixed amount per step, however long the step really took, which
        // keeps a play repeatable. Any other poll kind counts as a waiting loop and can release
        // only whenBlocked inputs.
        if (kind == PollKind::Idle)
            testing_win32::advanceClock(script.millisecondsPerFrame);
        else
            giveDueInputs(display_testing::presentCount(), true);
    }

  private:
    bool wanted(int present) const {
        return std::find(script.captures.begin(), script.captures.end(), present) !=
               script.captures.end();
    }

    void keep(int present) {
        if (!wanted(present))
            return;
        Capture& capture = played.captures[present];
        capture.backBuffer = display_testing::lastFrame();
        if (script.windowFrames) {
            capture.window = display_testing::lastWindowFrame();
            std::string path = outputDirectory() + "/" + script.name + "_" +
                               std::to_string(present) + "_window.png";
            display_testing::savePng(capture.window, path.c_str());
        }
        // Without a camera the view stays all zeros.
        if (gameWorld.camera)
            capture.view = gameWorld.camera->world;
        capture.gameClock = GameClock;
        display_testing::savePng(capture.backBuffer, framePath(script.name, present).c_str());
    }

    // Gives every input due after `present`; a whenBlocked input only while the loop waits.
    void giveDueInputs(int present, bool blocking) {
        // After present 9, inputs up to frame 10 are due. The queue is strictly ordered: a
        // whenBlocked input at its head holds back every later one until the loop waits, and an
        // ordinary input at the head holds back blocked ones.
        while (next < inputs.size()) {
            const Input& input = inputs[next];
            if (input.frame > present + 1 || input.whenBlocked != blocking)
                return;
            input.act(mainWindow);
            ++next;
            // One window change at a time while blocked: the next waits for the next wait.
            if (blocking)
                return;
        }
    }

    const Script& script;
    Played& played;
    std::vector<Input> inputs;
    // Index of the first input not yet given; it only moves forward, so nothing is given twice by
    // a later call.
    size_t next = 0;
    int overrunAt = 0;
};

void checkScript(const Script& script) {
    for (const Input& input : script.inputs) {
        if (input.frame < 2)
            throw std::invalid_argument("script inputs start at frame 2");
        // An input may fall on the last frame itself but not after it, because the Escape release
        // that follows ends the program. With frames 0 there is no upper limit.
        if (script.frames > 0 && input.frame > script.frames)
            throw std::invalid_argument("script ends before its last input");
    }
}

// Discarded audio is written to the same file, which is removed after the play: the writer's
// configuration goes next to its output, so no system folder can take it.
void prepareAudio(const Script& script) {
    std::string path = audioPath(script.name);
    // A recording left by an earlier run must not be mistaken for this one.
    std::filesystem::remove(path);
    if (!testing_sound::recordOutputTo(path))
        throw std::runtime_error("the audio output was opened before the play");
}

} // namespace

Input press(int frame, SDL_Scancode key) {
    return inputAt(frame, [key](HWND) { testing_win32::pressKey(key); });
}

Input release(int frame, SDL_Scancode key) {
    return inputAt(frame, [key](HWND) { testing_win32::releaseKey(key); });
}

Input pressButton(int frame, Uint8 button, int x, int y) {
    return inputAt(frame, [=](HWND window) { testing_win32::pressButton(window, button, x, y); });
}

Input releaseButton(int frame, Uint8 button, int x, int y) {
    return inputAt(frame, [=](HWND window) { testing_win32::releaseButton(window, button, x, y); });
}

Input changeWindow(int frame, testing_win32::WindowChange change) {
    return inputAt(frame, [change](HWND window) { testing_win32::changeWindow(window, change); });
}

Input changeWindowWhenBlocked(int frame, testing_win32::WindowChange change) {
    Input input = changeWindow(frame, change);
    input.whenBlocked = true;
    return input;
}

Input waitRealTime(int frame, int milliseconds) {
    // The sleep runs on the program's own thread, within a hook, so no frame step or present
    // happens until it is over.
    return inputAt(frame, [milliseconds](HWND) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    });
}

Input resizeWindow(int frame, int width, int height) {
    // Uses the window of the current OpenGL context instead of the handle, so a context must be
    // current when the input is given.
    return inputAt(frame, [width, height](HWND) {
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), width, height);
    });
}

// `to` must be greater than `from`. Inputs are sorted by frame, so a smaller `to` would release
// the key first and leave it down.
void hold(std::vector<Input>& inputs, SDL_Scancode key, int from, int to) {
    inputs.push_back(press(from, key));
    inputs.push_back(release(to, key));
}

const display_testing::Frame& Played::frame(int present) const {
    return capture(present).backBuffer;
}

const Capture& Played::capture(int present) const {
    // Static, so that the reference returned for a missing frame stays valid. References to found
    // captures last only as long as the Played they come from.
    static const Capture none;
    auto found = captures.find(present);
    return found == captures.end() ? none : found->second;
}

int Played::presentAtClock(float gameClock) const {
    // The map is ordered by present number, so the earliest match wins. The comparison is exact:
    // the caller must pass the very value the clock had.
    for (const auto& [present, capture] : captures)
        if (capture.gameClock == gameClock)
            return present;
    return -1;
}

std::string outputDirectory() {
    // The path is fixed at the first call, and later calls return it even though the working
    // directory has changed since.
    static const std::string directory = [] {
        std::filesystem::path path = std::filesystem::current_path() / "e2e";
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return directory;
}

std::string framePath(const std::string& name, int present) {
    return outputDirectory() + "/" + name + "_" + std::to_string(present) + ".png";
}

std::string audioPath(const std::string& name) {
    return outputDirectory() + "/" + name + ".wav";
}

Played play(const Script& script) {
    checkScript(script);
    // Called for its effect: the folder must be settled before chdir, or it would end up inside
    // the run directory.
    outputDirectory();
    prepareAudio(script);
    setenv("DUEL_REFRESH_HZ", "0", 1);
    const std::string runDirectory =
        script.runDirectory.empty() ? DUEL_RUN_DIR : script.runDirectory;
    if (chdir(runDirectory.c_str()) != 0)
        throw std::runtime_error("no run directory " + runDirectory);

    Played played;
    Player player(script, played);
    // The reset comes before prepare and the hooks, so that what they set up is still in place
    // when the entry runs.
    display_testing::reset();
    testing_win32::setClock(script.startTicks);
    if (script.prepare)
        script.prepare();
    display_testing::onPresent([&](int present) { player.presented(present); });
    testing_win32::setPollHook([&](PollKind kind, unsigned) { player.polled(kind); });
    player.begin();

    setModuleResources(&programResources);
    played.exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
    played.presents = display_testing::presentCount();

    // The hooks refer to the local player and must be removed before it goes out of scope.
    testing_win32::setPollHook(nullptr);
    display_testing::onPresent(nullptr);
    display_testing::captureFrames(false);
    // The path is absolute, so the file is still found from the run directory.
    if (script.audio == Audio::Record)
        played.audio = testing_sound::readRecordedOutput(audioPath(script.name));
    else
        std::filesystem::remove(audioPath(script.name));
    return played;
}

} // namespace play
