// The application shell: entry, message loop, window procedure, frame step and mouse drag.
#pragma once

#include "platform/win32.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

// Runs until WM_QUIT; msg is the message the start-up peeked at. Returns the quit code.
int runMessageLoop(HWND window, HACCEL accelerators, MSG msg);

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void frameStep();
// The loop stood still (the window minimised): the next frame takes no steps for that time.
void framesStopped();
void onMouseDrag(HWND window);
