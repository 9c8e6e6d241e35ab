// Inside the layer: the SDL window behind a window handle, and what the display part tells
// the window part about the picture it shows.
#pragma once

#include <SDL.h>

#include "platform/win32.h"

// The SDL window of a handle made by CreateWindowExA, or null.
SDL_Window* sdlWindowOf(HWND window);

// Full screen: the back buffer (backWidth x backHeight) is shown scaled into the viewport
// (window pixels), and mouse positions are reported in back-buffer pixels. Cleared when the
// back buffer is the client area again.
void setBackBufferMapping(HWND window, int backWidth, int backHeight, SDL_Rect viewport);
void clearBackBufferMapping(HWND window);

bool windowIsMinimized(HWND window);
bool windowHasInputFocus(HWND window);
// Queues a WM_PAINT for the window, as a window system does when its picture must be redrawn.
void queuePaint(HWND window);
