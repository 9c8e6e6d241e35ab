// Process-wide input and clock state kept by the window procedure and the frame step.
#pragma once

#include "platform/win32_types.h"

extern BYTE KeyTable[256];
extern int rightButtonDown;
extern int appActive;
extern int deviceReady;
extern int dragging;
extern int lastMouseX;
extern int lastMouseY;
// Left-button presses so far: a click pressed and let go between two frames still counts.
extern int leftButtonPresses;
extern float GameClock;
extern int frameCounter;
extern int lastSecond;
extern int FramesPerSecond;
extern HWND mainWindow;
