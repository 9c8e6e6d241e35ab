// The window procedure: input state for the match rules, the drag, sizing, painting and the
// way out. A handler returns true with the result it gives, or false for default processing.
#include <algorithm>
#include <iterator>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/display_mode.h"
#include "app/screenshot.h"
#include "app/shell.h"
#include "app/statistics.h"
#include "menu/front_end.h"
#include "resources/resource_ids.h"

namespace {

using Handler = bool (*)(HWND window, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Serves WM_CLOSE as well as WM_DESTROY. As it reports the message handled, closing does not
// destroy the window at once: the message loop ends first, on the posted quit.
bool onQuit(HWND, WPARAM, LPARAM, LRESULT* result) {
    PostQuitMessage(0);
    *result = 0;
    return true;
}

// The windowed program stops while minimised and re-creates its display on every restore
// or resize; the full-screen program ignores its size.
bool onSize(HWND window, WPARAM wParam, LPARAM, LRESULT* result) {
    if (fullScreenMode())
        return false;
    // Nothing is re-created for a hidden window; the next size message that is neither of these
    // sets appActive again.
    if (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE) {
        appActive = 0;
        return false;
    }
    appActive = 1;
    if (deviceReady == 1) {
        // Cleared while the display is re-created, so a size message arriving in the middle does
        // not start it a second time. Before start-up sets it to 1, size messages leave the device
        // alone.
        deviceReady = 0;
        if (FAILED(deviceStart(window))) {
            // deviceReady stays 0 here, and the destruction leads through WM_DESTROY to onQuit.
            DestroyWindow(window);
            *result = 0;
            return true;
        }
        deviceReady = 1;
    }
    return false;
}

// Default processing has to follow: it validates the window's area, without which Windows would
// keep sending WM_PAINT.
bool onPaint(HWND, WPARAM, LPARAM, LRESULT*) {
    drawStatistics();
    return false;
}

bool onSetCursor(HWND, WPARAM, LPARAM, LRESULT* result) {
    if (!appActive || !deviceReady || SHOW_CURSOR)
        return false;
    // Returning TRUE ends the handling of the message, so the class's arrow is not put back.
    SetCursor(nullptr);
    *result = TRUE;
    return true;
}

bool onMinMaxInfo(HWND, WPARAM, LPARAM lParam, LRESULT*) {
    // lParam points to the caller's structure, which is changed in place: the window cannot be
    // dragged smaller than 100 by 100.
    reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {100, 100};
    return false;
}

bool onKeyDown(HWND, WPARAM wParam, LPARAM, LRESULT* result) {
    // The low byte keeps the key number within 0 to 255, as onKeyUp does for its index.
    noteKeyDown(static_cast<int>(wParam & 0xFF));
    *result = 0;
    return true;
}

bool onKeyUp(HWND, WPARAM wParam, LPARAM, LRESULT* result) {
    KeyTable[wParam & 0xFF] = 0;
    // Escape ends the program on release, not on press.
    if (wParam == VK_ESCAPE)
        PostQuitMessage(0);
    *result = 0;
    return true;
}

bool onMouseMove(HWND window, WPARAM, LPARAM, LRESULT*) {
    if (dragging)
        onMouseDrag(window);
    return false;
}

bool onLeftButtonDown(HWND window, WPARAM, LPARAM lParam, LRESULT*) {
    lastMouseX = LOWORD(lParam);
    lastMouseY = HIWORD(lParam);
    dragging = 1;
    ++leftButtonPresses;
    // With the capture, the release arrives even outside the window; otherwise dragging could stay
    // 1 after the button is up.
    SetCapture(window);
    return false;
}

bool onLeftButtonUp(HWND, WPARAM, LPARAM, LRESULT* result) {
    dragging = 0;
    ReleaseCapture();
    *result = 0;
    return true;
}

bool onRightButtonDown(HWND, WPARAM, LPARAM, LRESULT*) {
    rightButtonDown = 1;
    return false;
}

bool onRightButtonUp(HWND, WPARAM, LPARAM, LRESULT*) {
    rightButtonDown = 0;
    return false;
}

// Alt+Enter and F12, through the accelerator table.
bool onCommand(HWND window, WPARAM wParam, LPARAM, LRESULT* result) {
    // The low word is the command's number; the high word only tells where it came from.
    switch (LOWORD(wParam)) {
    case COMMAND_SWITCH_DISPLAY:
        switchDisplayMode(window);
        break;
    case COMMAND_SCREENSHOT:
        takeScreenshot();
        break;
    default:
        return false;
    }
    *result = 0;
    return true;
}

struct MessageHandler {
    UINT message;
    Handler handle;
};

// The first entry for a message is the one used, so a second entry for it would not be reached.
constexpr MessageHandler HANDLERS[] = {
    {WM_DESTROY, onQuit},
    {WM_CLOSE, onQuit},
    {WM_SIZE, onSize},
    {WM_PAINT, onPaint},
    {WM_SETCURSOR, onSetCursor},
    {WM_GETMINMAXINFO, onMinMaxInfo},
    {WM_KEYDOWN, onKeyDown},
    {WM_KEYUP, onKeyUp},
    {WM_MOUSEMOVE, onMouseMove},
    {WM_LBUTTONDOWN, onLeftButtonDown},
    {WM_LBUTTONUP, onLeftButtonUp},
    {WM_RBUTTONDOWN, onRightButtonDown},
    {WM_RBUTTONUP, onRightButtonUp},
    {WM_COMMAND, onCommand},
};

} // namespace

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The front end sees each message first; what it takes reaches neither the table nor the
    // default processing.
    if (frontEndMessage(window, message, wParam, lParam))
        return 0;
    auto found =
        std::find_if(std::begin(HANDLERS), std::end(HANDLERS),
                     [message](const MessageHandler& entry) { return entry.message == message; });
    LRESULT result = 0;
    if (found != std::end(HANDLERS) && found->handle(window, wParam, lParam, &result))
        return result;
    return DefWindowProcA(window, message, wParam, lParam);
}
