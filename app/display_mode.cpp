#include "app/display_mode.h"

#include "app/app_state.h"
#include "app/display_device.h"
#include "platform/d3dx.h"
#include "platform/win32.h"

namespace {

bool fullScreen = FULL_SCREEN;
DWORD rate = D3DX_DEFAULT;

// A borderless window that the display device makes cover the desktop; an ordinary window
// of the picture's own size (smaller where the desktop has no room for it) that is maximised.
constexpr WindowPlacement FULL_SCREEN_PLACEMENT = {WS_POPUPWINDOW, 0, 0, 800, 600, SW_SHOWNORMAL};
constexpr WindowPlacement WINDOWED_PLACEMENT = {
    WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, SW_SHOWMAXIMIZED};

} // namespace

bool builtFullScreen() {
    return FULL_SCREEN;
}

bool fullScreenMode() {
    return fullScreen;
}

void setFullScreenMode(bool on) {
    fullScreen = on;
}

DWORD refreshRate() {
    return rate;
}

void setRefreshRate(DWORD hertz) {
    rate = hertz;
}

const WindowPlacement& windowPlacement() {
    return fullScreen ? FULL_SCREEN_PLACEMENT : WINDOWED_PLACEMENT;
}

void switchDisplayMode(HWND window) {
    if (deviceReady != 1)
        return;
    fullScreen = !fullScreen;
    // No re-creation on the sizes the window takes on the way: the one below is for them all.
    deviceReady = 0;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(windowPlacement().style));
    ShowWindow(window, windowPlacement().showCommand);
    if (FAILED(deviceStart(window))) {
        DestroyWindow(window);
        return;
    }
    deviceReady = 1;
}
