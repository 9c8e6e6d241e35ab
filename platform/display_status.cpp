// Whether the display is usable: lost while the full-screen window is minimised or has lost
// the input focus it had, in the wrong mode once the desktop mode changed.
#include "platform/display_test_settings.h"
#include "platform/gl_display.h"
#include "platform/window_internal.h"

bool GlDisplay::modeChanged() const {
    if (displayTestSettings().desktopModeChanges != desktopModeChanges_)
        return true;
    SDL_DisplayMode now;
    if (SDL_GetDesktopDisplayMode(displayIndex_, &now) != 0)
        return false;
    return now.w != desktopMode_.w || now.h != desktopMode_.h ||
           now.format != desktopMode_.format || now.refresh_rate != desktopMode_.refresh_rate;
}

HRESULT GlDisplay::displayStatus() {
    bool lost = displayTestSettings().displayLost || !window();
    if (!lost && fullScreen_) {
        // A window that never had the focus (no window manager hands it out) has not lost it.
        bool focused = windowHasInputFocus(hwnd_);
        hadFocus_ = hadFocus_ || focused;
        lost = windowIsMinimized(hwnd_) || (hadFocus_ && !focused);
    }
    if (lost) {
        surfacesLost_ = true;
        return DDERR_NOEXCLUSIVEMODE;
    }
    if (modeChanged()) {
        surfacesLost_ = true;
        // A change of refresh rate or format alone resizes nothing and brings no repaint; the
        // program recovers from a wrong mode when it repaints, so one is queued.
        queuePaint(hwnd_);
        return DDERR_WRONGMODE;
    }
    return DD_OK;
}

HRESULT GlDisplay::testCooperativeLevel() {
    HRESULT status = displayStatus();
    // The caller retries every frame: waiting here keeps its loop from spinning.
    if (status == DDERR_NOEXCLUSIVEMODE)
        pacer_.waitOnePeriod();
    return status;
}

HRESULT GlDisplay::restoreSurfaces() {
    HRESULT status = displayStatus();
    if (FAILED(status))
        return status;
    surfacesLost_ = false;
    return DD_OK;
}
