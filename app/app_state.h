// Process-wide state kept by the window procedure and the frame step; the key table and the
// game clock, which the match reads, live below it.
#pragma once

#include "platform/win32_types.h"
#include "scene/key_table.h"
#include "scene/step_clock.h"

extern int appActive;
extern int deviceReady;
extern int dragging;
extern int lastMouseX;
extern int lastMouseY;
// Left-button presses so far: a click pressed and let go between two frames still counts.
extern int leftButtonPresses;
extern int frameCounter;
extern int lastSecond;
extern int FramesPerSecond;
extern HWND mainWindow;
