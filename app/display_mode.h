// Full screen or a window: the build setting FULL_SCREEN unless the command line or the
// settings choose otherwise before the window is made; Alt+Enter switches while playing. And
// the presentation rate the display is made with.
#pragma once

#include "platform/win32_types.h"

struct WindowPlacement {
    DWORD style;
    int x, y, width, height;
    int showCommand;
};

bool fullScreenMode();
void setFullScreenMode(bool on);
// The build setting, the default of the mode.
bool builtFullScreen();
// Frames presented a second, for every display made from now on; D3DX_DEFAULT (the kit's
// own choice, 40) until set. The environment variable DUEL_REFRESH_HZ takes its place.
DWORD refreshRate();
void setRefreshRate(DWORD hertz);

// The window's style, first place and size, and how it is shown, in the current mode.
const WindowPlacement& windowPlacement();

// Switches the window to the other mode and makes the display device anew for it; the match
// goes on where it was. A display that cannot be made ends the program, as a failed restore
// of the windowed game does.
void switchDisplayMode(HWND window);
