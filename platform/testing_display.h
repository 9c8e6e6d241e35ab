// Test seam of the display: captured frames, a per-present hook, a lost display, a changed
// desktop mode, failing context creations and chosen device capabilities. Tests only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/d3d.h"
#include "platform/screen_capture.h"

namespace display_testing {

using Frame = screen_capture::RgbImage;

// While on, every present keeps the back buffer and the window picture it made.
void captureFrames(bool on);
// The picture as most recently presented: the back buffer where it is stretched into the window,
// else the window's pixels it covers (at the window's resolution when drawn sharp).
const Frame& lastFrame();
// The window as most recently presented: the picture in it, bars around it.
const Frame& lastWindowFrame();
bool savePng(const Frame& frame, const char* path);

// Presents so far, and a function called after each one with its number (1 for the first).
int presentCount();
// When the latest present handed its picture to the window system (its buffer swap returned).
std::chrono::steady_clock::time_point lastPresentTime();
void onPresent(std::function<void(int present)> hook);

// The display behaves as when the full-screen window has lost it, until set back.
void setDisplayLost(bool lost);
// The desktop display mode changes under every context created before this call.
void changeDesktopMode();

// Context creations for which rule answers true fail.
void failContextCreation(std::function<bool(DWORD flags, DWORD width, DWORD height)> rule);

// Triangle texture capabilities added to the device's (D3DPTEXTURECAPS_POW2, _SQUAREONLY).
void setTextureCaps(DWORD caps);
// The formats the device offers, in order; empty gives back the usual list.
void setTextureFormats(std::vector<DDPIXELFORMAT> formats);
void setDeviceGuid(const GUID& guid);

// What the display layer holds at this moment: displays (each with its OpenGL context), texture
// surfaces, and the OpenGL textures, framebuffers and renderbuffers it has made and not deleted;
// and how many displays it has made since the process started.
struct HeldObjects {
    int displays = 0;
    int textureSurfaces = 0;
    int glTextures = 0;
    int glFramebuffers = 0;
    int glRenderbuffers = 0;
    unsigned displaysMade = 0;
};
HeldObjects heldObjects();

// Everything above back to normal, and the present count to 0.
void reset();

} // namespace display_testing
