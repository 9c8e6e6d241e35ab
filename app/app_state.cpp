/*
 * Gives the shared state its start values: inactive, no device, no window.
 */
#include "app/app_state.h"

int appActive = 0;
int deviceReady = 0;
int dragging = 0;
int lastMouseX = 0;
int lastMouseY = 0;
int leftButtonPresses = 0;
int frameCounter = 0;
int lastSecond = 0;
int FramesPerSecond = 60;
HWND mainWindow = nullptr;
