// Stand-ins for what the application shell drives: the display device, the statistics
// overlay, the match update and the scene drawing. Each records its calls in `fakeGame`.
#pragma once

#include <vector>

#include "platform/ddraw.h"
#include "tests/support/recording_device.h"

struct FakeGame {
    HRESULT deviceStartResult = S_OK;
    int deviceStarts = 0;
    int deviceStops = 0;
    int surfaceRestores = 0;
    // While false the accessors report no display device.
    bool deviceExists = true;
    HRESULT cooperativeLevel = DD_OK;
    HRESULT updateResult = S_OK;
    std::vector<float> updateTimes;
    int scenesDrawn = 0;
    int statisticsDrawn = 0;
    HRESULT statisticsResult = S_OK;
};

extern FakeGame fakeGame;
extern RecordingDevice fakeDevice;

// The process-wide state of the shell, as the program starts with it.
void resetAppState();
