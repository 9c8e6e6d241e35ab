// SDL input and window events as window messages; the mouse capture and the cursor position.
#include <cmath>

#include "platform/key_translation.h"
#include "platform/win32_internal.h"

namespace {

constexpr WORD HIT_CLIENT = 1;

// Carried from one event to the next: the modifiers of the latest key event, the held buttons as
// MK_ bits, the capturing window and the last pointer position, which counts only once cursorKnown
// is set.
struct InputState {
    Uint16 keyboardMods = 0;
    WPARAM buttonsDown = 0;
    HWND capture = nullptr;
    bool cursorKnown = false;
    POINT cursorOnScreen = {0, 0};
};

InputState& input() {
    static InputState state;
    return state;
}

struct ButtonMessages {
    Uint8 button;
    WPARAM flag;
    UINT down;
    UINT up;
};

constexpr ButtonMessages BUTTONS[] = {
    {SDL_BUTTON_LEFT, MK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {SDL_BUTTON_RIGHT, MK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP},
    {SDL_BUTTON_MIDDLE, MK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP},
};

// Combines the held buttons with Shift and Ctrl from the last key event, since SDL's mouse events
// carry no modifiers.
WPARAM mouseKeyFlags() {
    WPARAM flags = input().buttonsDown;
    if (input().keyboardMods & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (input().keyboardMods & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

// x goes in the low word and y in the high word, 16 bits each, so a coordinate of -1 travels as
// 0xFFFF.
LPARAM packPoint(POINT point) {
    return MAKELONG(point.x, point.y);
}

void translateKey(const SDL_KeyboardEvent& key) {
    // Stored before the early return below, so that a key without a virtual code still updates the
    // modifiers that mouse messages report.
    input().keyboardMods = key.keysym.mod;
    UINT virtualKey = virtualKeyOf(key.keysym);
    HWND window = windowOfSdlId(key.windowID);
    if (!window)
        window = keyboardWindow();
    if (!virtualKey || !window)
        return;
    // Repeat count 1, the scan code, the previous key state and the transition.
    DWORD lParam = 1u | (static_cast<DWORD>(key.keysym.scancode) & 0xFFu) << 16;
    // Bit 30 says the key was already down, bit 31 that it is going up. Scan code 4 gives
    // 0x00040001 when first pressed, 0x40040001 on repeat and 0xC0040001 on release.
    if (key.type == SDL_KEYUP)
        lParam |= 3u << 30;
    else if (key.repeat)
        lParam |= 1u << 30;
    queueMessage(window, key.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, virtualKey, lParam,
                 key.keysym.mod);
}

// Remembers where the pointer is for GetCursorPos, lets the window set its cursor, and
// queues the mouse message with the position in client coordinates.
void queueMouseMessage(HWND window, UINT message, int x, int y) {
    // The record is used unchecked here, so callers must pass a live window.
    WindowRecord* record = findWindow(window);
    int left = 0, top = 0;
    SDL_GetWindowPosition(record->sdl, &left, &top);
    input().cursorKnown = true;
    // Kept in unscaled screen pixels; ScreenToClient takes the window origin off again and does
    // the mapping.
    input().cursorOnScreen = {left + x, top + y};
    sendToWindow(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELONG(HIT_CLIENT, message));
    // Looked up again because the window procedure has just run and may have destroyed the window.
    if ((record = findWindow(window)))
        queueMessage(window, message, mouseKeyFlags(),
                     packPoint(clientFromWindowPixels(*record, x, y)), input().keyboardMods);
}

void translateMotion(const SDL_MouseMotionEvent& motion) {
    if (HWND window = windowOfSdlId(motion.windowID))
        queueMouseMessage(window, WM_MOUSEMOVE, motion.x, motion.y);
}

void translateButton(const SDL_MouseButtonEvent& event) {
    HWND window = windowOfSdlId(event.windowID);
    for (const ButtonMessages& button : BUTTONS) {
        if (button.button != event.button)
            continue;
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // Updated before the message is queued, so a press includes its own flag and a release
        // does not: with left held (1), pressing right gives 3, then releasing left gives 2. It
        // also happens without a window, so a release elsewhere does not leave a button stuck.
        input().buttonsDown =
            down ? input().buttonsDown | button.flag : input().buttonsDown & ~button.flag;
        if (window)
            queueMouseMessage(window, down ? button.down : button.up, event.x, event.y);
    }
}

void sendCurrentSize(HWND window, UINT kind) {
    int width = 0, height = 0;
    SDL_GetWindowSize(findWindow(window)->sdl, &width, &height);
    sendSize(window, kind, width, height);
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    HWND window = windowOfSdlId(event.windowID);
    WindowRecord* record = findWindow(window);
    if (!record)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        // State is written before the send, because the window procedure runs inside it and may
        // destroy the window; the record must not be touched afterwards.
        record->minimized = true;
        sendSize(window, SIZE_MINIMIZED, 0, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        record->minimized = false;
        record->maximized = true;
        sendCurrentSize(window, SIZE_MAXIMIZED);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        record->minimized = false;
        record->maximized = false;
        // This event carries no size, so the current one is read from SDL.
        sendCurrentSize(window, SIZE_RESTORED);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Sizes reported while minimized are dropped; the restore or maximize event reads the real
        // one later.
        if (!record->minimized)
            sendSize(window, record->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, event.data1,
                     event.data2);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // Only marks the window, so several exposures before the next WM_PAINT merge into one
        // repaint.
        record->paintPending = true;
        break;
    case SDL_WINDOWEVENT_CLOSE:
        sendToWindow(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

} // namespace

void translateSdlEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(event.key);
        break;
    case SDL_MOUSEMOTION:
        translateMotion(event.motion);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translateButton(event.button);
        break;
    case SDL_WINDOWEVENT:
        translateWindowEvent(event.window);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added pad SDL's which is a device index, but for a removed pad or a button it is
        // the instance id, hence the different parameter types.
        openGamePad(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeGamePad(event.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        noteGamePadButton(event.cbutton.which, event.cbutton.button,
                          event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    // The loop walks a list returned by value, so windows may be destroyed while it runs; sending
    // to one already gone does nothing.
    case SDL_QUIT:
        // Asked to end (a signal, or the session closing): every window is asked to close.
        for (HWND window : liveWindows())
            sendToWindow(window, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

// Shifts by the viewport's corner, then scales to the back buffer. With a viewport at x 160, 1280
// wide, and a 640-wide buffer, window x 161 gives 0 and 159 gives -1; truncating instead of
// flooring would pull 159 into the picture. A mapped record needs a viewport of nonzero size.
POINT clientFromWindowPixels(const WindowRecord& record, int x, int y) {
    if (!record.mapped)
        return {x, y};
    const SDL_Rect& view = record.viewport;
    double scaleX = static_cast<double>(record.backWidth) / view.w;
    double scaleY = static_cast<double>(record.backHeight) / view.h;
    return {static_cast<LONG>(std::floor((x - view.x) * scaleX)),
            static_cast<LONG>(std::floor((y - view.y) * scaleY))};
}

void forgetWindowInput(HWND window) {
    if (input().capture == window)
        ReleaseCapture();
}

void forgetMouseState() {
    // Must come before the reset: once the capture field is cleared, ReleaseCapture would no
    // longer tell SDL to let go of the mouse.
    ReleaseCapture();
    input() = {};
}

HWND WINAPI SetCapture(HWND window) {
    HWND previous = input().capture;
    // An unknown or destroyed window leaves the present capture as it is.
    if (!findWindow(window))
        return previous;
    input().capture = window;
    SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL WINAPI ReleaseCapture() {
    if (input().capture)
        SDL_CaptureMouse(SDL_FALSE);
    input().capture = nullptr;
    return TRUE;
}

BOOL WINAPI GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    // Prefers the position of the last translated mouse event, which matches the messages being
    // handled, over the live pointer, which may have moved on.
    if (input().cursorKnown) {
        *point = input().cursorOnScreen;
        return TRUE;
    }
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    *point = {x, y};
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, POINT* point) {
    WindowRecord* record = findWindow(window);
    if (!record || !point)
        return FALSE;
    int left = 0, top = 0;
    // Converts in place: with the window at (100, 50), screen point (300, 150) becomes window
    // pixel (200, 100), then goes through the same mapping as mouse messages.
    SDL_GetWindowPosition(record->sdl, &left, &top);
    *point = clientFromWindowPixels(*record, point->x - left, point->y - top);
    return TRUE;
}
