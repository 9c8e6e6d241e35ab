// Window classes and windows on SDL windows. A window handle is a number that names its
// record, so a handle of a destroyed window is recognised and refused.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/cp1250.h"
#include "platform/render_scale.h"
#include "platform/win32_internal.h"
#include "platform/window_internal.h"

namespace {

// Keeps the registered classes and the live windows in two tables and carries out the Win32 window
// calls on SDL windows. Creating a window takes its procedure and cursor from the class, enters a
// record under a fresh number and returns that number as the handle. Each later call looks the
// handle up again, and messages reach the procedure directly through sendToWindow. A procedure may
// destroy its own window, so a record pointer must not be trusted after a message has been sent.
std::map<std::string, WNDCLASSA>& windowClasses() {
    static std::map<std::string, WNDCLASSA> classes;
    return classes;
}

// Numbers start at 1, so a null handle names no window, and they are not used again. The map is
// ordered by number, which puts the newest window last. Records are held by pointer, so their
// addresses stay put while other windows come and go.
struct WindowTable {
    std::map<uintptr_t, std::unique_ptr<WindowRecord>> records;
    uintptr_t nextId = 1;
};

WindowTable& windows() {
    static WindowTable table;
    return table;
}

uintptr_t idOf(HWND window) {
    return reinterpret_cast<uintptr_t>(window);
}
HWND handleOfId(uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}

bool videoStarted() {
    // When video already runs, text input is left as it is; it is stopped only at the start made
    // here.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    if (!startSdl(SDL_INIT_VIDEO))
        return false;
    // Keys are read as keys; no text input or input method is wanted.
    SDL_StopTextInput();
    return true;
}

Uint32 sdlFlagsFor(DWORD style) {
    // Windows start hidden, and ShowWindow brings them up.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    // A thin border alone (WS_BORDER is half of WS_CAPTION) draws no title bar.
    if ((style & WS_CAPTION) != WS_CAPTION)
        flags |= SDL_WINDOW_BORDERLESS;
    return flags;
}

// A window with a title bar is no larger than the desktop's usable area: smaller, with its
// shape kept, where that has no room for it.
void fitIntoDesktop(int& width, int& height) {
    SDL_Rect usable = {};
    // A size that already fits, or a desktop whose bounds cannot be read, leaves the request
    // unchanged.
    if (width < 1 || height < 1 || SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w < 1 ||
        usable.h < 1 || (width <= usable.w && height <= usable.h))
        return;
    // The tighter direction sets the scale for both: 1280x1024 on a usable 1920x1000 gives
    // min(1.5, 0.9765625), so the window becomes 1250x1000.
    double fit = std::min(double(usable.w) / width, double(usable.h) / height);
    width = std::max(1, int(width * fit));
    height = std::max(1, int(height * fit));
}

// The window procedure may set the smallest size the user can drag the window to.
void askTrackingSizes(HWND window, SDL_Window* sdl) {
    SDL_DisplayMode desktop = {};
    SDL_GetDesktopDisplayMode(0, &desktop);
    MINMAXINFO info = {};
    info.ptMaxSize = {desktop.w, desktop.h};
    info.ptMaxTrackSize = {desktop.w, desktop.h};
    sendToWindow(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The procedure may have destroyed the window while answering, and the SDL window with it, so
    // the handle is checked again before sdl is used. A minimum left at zero sets no limit.
    if (findWindow(window) && info.ptMinTrackSize.x > 0 && info.ptMinTrackSize.y > 0)
        SDL_SetWindowMinimumSize(sdl, info.ptMinTrackSize.x, info.ptMinTrackSize.y);
}

// SDL keeps its own copy of the picture, so the surface is freed at once. A class without a known
// icon leaves SDL's default.
void setWindowIcon(SDL_Window* sdl, HICON icon) {
    if (SDL_Surface* surface = createIconSurface(icon)) {
        SDL_SetWindowIcon(sdl, surface);
        SDL_FreeSurface(surface);
    }
}

// Every command that neither maximises nor minimises counts as restored.
UINT sizeKindOfShowCommand(int command) {
    switch (command) {
    case SW_SHOWMAXIMIZED:
        return SIZE_MAXIMIZED;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        return SIZE_MINIMIZED;
    default:
        return SIZE_RESTORED;
    }
}

void showSdlWindow(SDL_Window* sdl, int command) {
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(sdl);
        break;
    case SW_SHOWMAXIMIZED:
        // The window is created hidden, so it is shown before its state is changed.
        SDL_ShowWindow(sdl);
        SDL_MaximizeWindow(sdl);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_ShowWindow(sdl);
        SDL_MinimizeWindow(sdl);
        break;
    case SW_RESTORE:
        SDL_RestoreWindow(sdl);
        SDL_ShowWindow(sdl);
        break;
    default:
        SDL_ShowWindow(sdl);
        break;
    }
}

} // namespace

// The pointer holds only until the window is destroyed. Look it up again after any message has
// been sent.
WindowRecord* findWindow(HWND window) {
    auto found = windows().records.find(idOf(window));
    return found == windows().records.end() ? nullptr : found->second.get();
}

// Goes from the window id that SDL events carry to the handle; null for a window that is not in
// the table.
HWND windowOfSdlId(Uint32 sdlId) {
    for (auto& [id, record] : windows().records)
        if (record->sdlId == sdlId)
            return handleOfId(id);
    return nullptr;
}

HWND keyboardWindow() {
    if (SDL_Window* focus = SDL_GetKeyboardFocus())
        if (HWND window = windowOfSdlId(SDL_GetWindowID(focus)))
            return window;
    // Without a focused window of its own, the newest window stands in, as it has the highest
    // number.
    auto& records = windows().records;
    return records.empty() ? nullptr : handleOfId(records.rbegin()->first);
}

LRESULT sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = findWindow(window);
    // A destroyed window answers 0, so callers need not check the handle first.
    return record ? record->procedure(window, message, wParam, lParam) : 0;
}

// Tells the window its size only when something has changed, since both a show command and a later
// report of the same change may arrive. A minimised window is always reported as 0x0.
void sendSize(HWND window, UINT kind, int width, int height) {
    WindowRecord* record = findWindow(window);
    if (!record)
        return;
    if (kind == SIZE_MINIMIZED)
        width = height = 0;
    if (kind == record->sizeKind && width == record->sizeWidth && height == record->sizeHeight)
        return;
    // Noted before the message goes out, so a call with the same size from inside the procedure is
    // dropped instead of recursing.
    record->sizeKind = kind;
    record->sizeWidth = width;
    record->sizeHeight = height;
    if (kind != SIZE_MINIMIZED)
        record->paintPending = true;
    // The width goes in the low word: 800x600 is sent as 600 * 65536 + 800.
    sendToWindow(window, WM_SIZE, kind, MAKELONG(width, height));
}

// A copy of the handles, so a caller may destroy windows while going through it; a handle may then
// name a window already gone.
std::vector<HWND> liveWindows() {
    std::vector<HWND> handles;
    for (auto& [id, record] : windows().records)
        handles.push_back(handleOfId(id));
    return handles;
}

// Sends no WM_DESTROY. The numbering is not reset, so handles from before stay unknown afterwards.
void destroyAllWindows() {
    for (auto& [id, record] : windows().records)
        SDL_DestroyWindow(record->sdl);
    windows().records.clear();
    windowClasses().clear();
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    // A name already taken is refused and the first registration stays. The name is copied as the
    // key, but pointers inside the stored class still refer to the caller's memory.
    if (!windowClasses().emplace(windowClass->lpszClassName, *windowClass).second)
        return 0;
    // The count after adding serves as the atom: 1 for the first class, 2 for the second.
    return static_cast<ATOM>(windowClasses().size());
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
    // The class must have been registered before; an unknown one fails here, before video is
    // started.
    auto found = windowClasses().find(className ? className : "");
    if (found == windowClasses().end())
        return nullptr;
    if (!videoStarted()) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return nullptr;
    }
    const WNDCLASSA& windowClass = found->second;
    int sdlX = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : x;
    int sdlY = y == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : y;
    // Done before the next calls, so that they get the fitted size. Windows without a title bar
    // keep the size asked for.
    if ((style & WS_CAPTION) == WS_CAPTION)
        fitIntoDesktop(width, height);
    prepareOpenGlWindow((style & WS_CAPTION) != WS_CAPTION, width, height);
    SDL_Window* sdl = SDL_CreateWindow(utf8FromCp1250(windowName).c_str(), sdlX, sdlY, width,
                                       height, sdlFlagsFor(style));
    if (!sdl) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    record->sdl = sdl;
    record->sdlId = SDL_GetWindowID(sdl);
    record->procedure = windowClass.lpfnWndProc;
    record->classCursor = windowClass.hCursor;
    record->style = style;
    HWND window = handleOfId(windows().nextId++);
    // The record has to be in the table before the tracking sizes are asked for, since
    // sendToWindow finds the procedure through the handle.
    windows().records.emplace(idOf(window), std::move(record));
    setWindowIcon(sdl, windowClass.hIcon);
    askTrackingSizes(window, sdl);
    // If the procedure destroyed the window while answering, the caller gets null and not a dead
    // handle.
    return findWindow(window) ? window : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
    WindowRecord* record = findWindow(window);
    if (!record || record->procedure == nullptr)
        return FALSE;
    // WM_DESTROY arrives while the window still exists; a second DestroyWindow from inside
    // it finds the procedure already taken away.
    WNDPROC procedure = record->procedure;
    record->procedure = nullptr;
    // Called directly, because the record no longer holds the procedure. The record itself
    // survives this call, as a nested DestroyWindow returns FALSE before erasing it.
    procedure(window, WM_DESTROY, 0, 0);
    forgetWindowInput(window);
    dropMessagesFor(window);
    // The record still supplies the SDL window here; erasing it on the next line frees it.
    SDL_DestroyWindow(record->sdl);
    windows().records.erase(idOf(window));
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    WindowRecord* record = findWindow(window);
    if (!record)
        return FALSE;
    // Read before the command takes effect, because the result tells whether the window was
    // visible earlier, not whether the call worked.
    bool wasVisible = SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_SHOWN;
    showSdlWindow(record->sdl, command);
    // Hiding sends no WM_SIZE and leaves the minimised and maximised marks as they were.
    if (command == SW_HIDE)
        return wasVisible ? TRUE : FALSE;
    UINT kind = sizeKindOfShowCommand(command);
    record->minimized = kind == SIZE_MINIMIZED;
    record->maximized = kind == SIZE_MAXIMIZED;
    // Set here as well as in sendSize, which does nothing when the size is unchanged; a window
    // shown again still needs its picture.
    record->paintPending = true;
    int width = 0, height = 0;
    SDL_GetWindowSize(record->sdl, &width, &height);
    sendSize(window, kind, width, height);
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    WindowRecord* record = findWindow(window);
    if (!record)
        return FALSE;
    if (record->paintPending) {
        // Cleared before the message, so a repaint asked for during WM_PAINT is kept for the next
        // round. The record may also be gone afterwards.
        record->paintPending = false;
        sendToWindow(window, WM_PAINT, 0, 0);
    }
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM lParam) {
    constexpr WORD HIT_CLIENT = 1;
    switch (message) {
    case WM_CLOSE:
        // A procedure that wants to stay open on WM_CLOSE must handle it itself and not pass it on
        // here.
        DestroyWindow(window);
        return 0;
    case WM_SETCURSOR:
        // The class cursor is for the client area alone; over the frame the answer is FALSE and
        // the cursor is left alone.
        if (WindowRecord* record = findWindow(window); record && LOWORD(lParam) == HIT_CLIENT) {
            SetCursor(record->classCursor);
            return TRUE;
        }
        return FALSE;
    default:
        return 0;
    }
}

// Only GWL_STYLE is supported. The result is the style before, so 0 can mean a failure or a window
// whose style was 0.
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    WindowRecord* record = findWindow(window);
    if (!record || index != GWL_STYLE)
        return 0;
    DWORD before = record->style;
    record->style = static_cast<DWORD>(value);
    Uint32 flags = sdlFlagsFor(record->style);
    // A style with a title bar ends full screen first, and then the border and resizing are set on
    // the normal window.
    if (!(flags & SDL_WINDOW_BORDERLESS))
        SDL_SetWindowFullscreen(record->sdl, 0);
    SDL_SetWindowBordered(record->sdl, flags & SDL_WINDOW_BORDERLESS ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(record->sdl, flags & SDL_WINDOW_RESIZABLE ? SDL_TRUE : SDL_FALSE);
    return static_cast<LONG>(before);
}

// The origin is always 0,0, so right and bottom are the width and height themselves.
BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    WindowRecord* record = findWindow(window);
    if (!record || !rect)
        return FALSE;
    int width = 0, height = 0;
    SDL_GetWindowSize(record->sdl, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

SDL_Window* sdlWindowOf(HWND window) {
    WindowRecord* record = findWindow(window);
    return record ? record->sdl : nullptr;
}

void setBackBufferMapping(HWND window, int backWidth, int backHeight, SDL_Rect viewport) {
    WindowRecord* record = findWindow(window);
    if (!record)
        return;
    // An empty back buffer or viewport switches the mapping off, whatever the other values are.
    record->mapped = backWidth > 0 && backHeight > 0 && viewport.w > 0 && viewport.h > 0;
    record->backWidth = backWidth;
    record->backHeight = backHeight;
    record->viewport = viewport;
}

void clearBackBufferMapping(HWND window) {
    if (WindowRecord* record = findWindow(window))
        record->mapped = false;
}

bool windowIsMinimized(HWND window) {
    WindowRecord* record = findWindow(window);
    // The record knows of minimising through ShowWindow, and SDL's flag also covers the desktop
    // doing it; either is enough.
    return record &&
           (record->minimized || (SDL_GetWindowFlags(record->sdl) & SDL_WINDOW_MINIMIZED));
}

// Only sets a mark, so several requests before the next paint end in a single WM_PAINT.
void queuePaint(HWND window) {
    if (WindowRecord* record = findWindow(window))
        record->paintPending = true;
}

bool windowHasInputFocus(HWND window) {
    SDL_Window* sdl = sdlWindowOf(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_INPUT_FOCUS);
}
