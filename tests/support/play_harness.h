// Plays the real program: its entry and message loop with the OpenGL device and OpenAL Soft's
// sound, unpaced, in the run directory, driven by a script of timed input through the test
// seams. Chosen frames are kept (and saved as PNG), the audio output is recorded as WAV, and
// the program is ended by releasing Escape after the last frame of the script.
//
// The match objects are static: the program can be played once per process.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/d3d.h"
#include "platform/testing_display.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"

namespace play {

// One scripted input. Frames are counted by presents, from 1. An input for frame n is given to
// the program right after present n - 1, so the frame step that makes present n is the first to
// see it; the earliest frame an input can reach is therefore 2. An input marked whenBlocked is
// given instead the first time the loop waits for messages (the windowed program minimised)
// after present n - 1. Inputs of the same frame are given in the order of the script.
struct Input {
    int frame = 0;
    bool whenBlocked = false;
    std::function<void(HWND window)> act;
};

Input press(int frame, SDL_Scancode key);
Input release(int frame, SDL_Scancode key);
// Mouse positions are window pixels.
Input pressButton(int frame, Uint8 button, int x, int y);
Input releaseButton(int frame, Uint8 button, int x, int y);
Input changeWindow(int frame, testing_win32::WindowChange change);
Input changeWindowWhenBlocked(int frame, testing_win32::WindowChange change);

// Holds the program for a while in real time (the game clock does not move). The audio is
// recorded in real time, so this lets a sound that is playing finish before the next starts.
Input waitRealTime(int frame, int milliseconds);

// The desktop gives the window a new size, as a window manager does when it maximises it.
Input resizeWindow(int frame, int width, int height);

// Appends a press for frame `from` and a release for frame `to` (the key is down in the frames
// from .. to - 1).
void hold(std::vector<Input>& inputs, SDL_Scancode key, int from, int to);

enum class Audio { Record, Discard };

struct Script {
    // Names the files written in outputDirectory(): <name>_<frame>.png (the back buffer),
    // <name>_<frame>_window.png (the window, when kept) and <name>.wav.
    std::string name;
    std::vector<Input> inputs;
    std::vector<int> captures;
    // Also keep the picture of the whole window (the back buffer scaled into it) of each capture.
    bool windowFrames = false;
    // Escape is pressed in the last frame and released after it, so the program presents exactly
    // this many frames. 0: the inputs end the program themselves.
    int frames = 0;
    Audio audio = Audio::Record;
    // The test clock: its start is what GetTickCount gives the match set-up as the random seed,
    // and it advances by this much before every frame step (40 frames a second by default).
    DWORD startTicks = 1000;
    DWORD millisecondsPerFrame = 25;
    // The program is asked to quit once it has presented this many frames more than expected.
    int overrunFrames = 600;
    // Called once the seams are back to normal, before the entry runs: for settings of the
    // seams that the play needs (a rule for context creations, say).
    std::function<void()> prepare;
    // Called after every present with its number.
    std::function<void(int present)> onFrame;
    // The folder the program is started in (it reads its files from there); empty: the build's
    // run directory.
    std::string runDirectory;
};

struct Capture {
    display_testing::Frame backBuffer;
    display_testing::Frame window; // when the script asks for it
    // The camera's view matrix and the game clock (milliseconds) when the frame was presented;
    // a repaint outside the frame steps shows the clock of the last step.
    D3DMATRIX view = {};
    float gameClock = 0;
};

struct Played {
    int exitCode = -1;
    int presents = 0;
    // The program went on past the end of the script and was asked to quit.
    bool overran = false;
    std::map<int, Capture> captures;
    testing_sound::RecordedOutput audio;

    // The back buffer of a captured frame (an empty frame when it was not captured).
    const display_testing::Frame& frame(int present) const;
    const Capture& capture(int present) const;
    // The first captured frame made by a frame step at this game time, or -1.
    int presentAtClock(float gameClock) const;
};

// Runs WinMain once and returns what it played.
Played play(const Script& script);

// Where the frames and the audio of a play are written: e2e/ in the folder the test started in.
std::string outputDirectory();
std::string framePath(const std::string& name, int present);
std::string audioPath(const std::string& name);

} // namespace play
