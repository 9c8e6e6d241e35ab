// Inside the layer: what the display test seam has chosen, read by the display.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "platform/testing_display.h"

struct DisplayTestSettings {
    bool capture = false;
    display_testing::Frame lastFrame;
    display_testing::Frame lastWindowFrame;
    int presents = 0;
    std::chrono::steady_clock::time_point lastPresent;
    std::function<void(int)> presentHook;
    bool displayLost = false;
    unsigned desktopModeChanges = 0;
    std::function<bool(DWORD, DWORD, DWORD)> failCreation;
    DWORD textureCaps = 0;
    std::vector<DDPIXELFORMAT> textureFormats;
    GUID deviceGuid = IID_IDirect3DHALDevice;
};

DisplayTestSettings& displayTestSettings();

// The formats the device offers: the chosen ones, or the usual list.
const std::vector<DDPIXELFORMAT>& offeredTextureFormats();
