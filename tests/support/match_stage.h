// The match of the game, set up once per test program through setupScene on a recording
// device, with every texture and sound file written into a temporary working directory and
// the audio output going to a wave file there. The match objects are static: a test program
// gets one match, and what one test changes the next one sees.
#pragma once

#include "platform/win32_types.h"
#include "tests/support/fake_direct_draw.h"
#include "tests/support/recording_device.h"
#include "tests/support/test_files.h"

// The sizes of the two pictures the scene set-up loads itself, to tell its textures apart.
constexpr int TANK1_PICTURE_WIDTH = 24;
constexpr int GROUND_PICTURE_WIDTH = 40;

struct MatchStage {
    MatchStage();
    // Gives back the device-bound resources, as a device stop does.
    ~MatchStage();

    // One frame step's update: 25 ms more game time, then the match update.
    void step();
    // Every key and the right mouse button up.
    static void releaseAllKeys();

    TemporaryWorkingDirectory directory;
    FakeDirectDraw directDraw;
    RecordingDevice device;
    HWND window;
    bool soundRecorded = false;
};

class Tank;
// Puts a standing tank at (x, 0, z) with the heading in degrees, its parts rebuilt there.
void placeTank(Tank& tank, float x, float z, float heading);

// The program's match: the first call writes the files and runs setupScene.
MatchStage& matchStage();
