// Window classes and windows on SDL windows.
#include <map>
#include <string>

#include "platform/window_internal.h"

namespace {

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    bool mapped = false;
    int backWidth = 0;
    int backHeight = 0;
    SDL_Rect viewport = {0, 0, 0, 0};
};

std::map<std::string, WNDCLASSA>& windowClasses() {
    static std::map<std::string, WNDCLASSA> classes;
    return classes;
}

WindowRecord* recordOf(HWND window) { return reinterpret_cast<WindowRecord*>(window); }

bool videoStarted() {
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

} // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    windowClasses()[windowClass->lpszClassName] = *windowClass;
    return static_cast<ATOM>(windowClasses().size());
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
    auto found = windowClasses().find(className ? className : "");
    if (found == windowClasses().end() || !videoStarted())
        return nullptr;
    Uint32 sdlFlags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
    if (style & WS_THICKFRAME)
        sdlFlags |= SDL_WINDOW_RESIZABLE;
    if ((style & WS_POPUP) && !(style & WS_CAPTION))
        sdlFlags |= SDL_WINDOW_BORDERLESS;
    int sdlX = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : x;
    int sdlY = y == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : y;
    auto* record = new WindowRecord;
    record->sdl = SDL_CreateWindow(windowName ? windowName : "", sdlX, sdlY, width, height,
                                   sdlFlags);
    if (!record->sdl) {
        delete record;
        return nullptr;
    }
    record->procedure = found->second.lpfnWndProc;
    record->style = style;
    return reinterpret_cast<HWND>(record);
}

BOOL WINAPI DestroyWindow(HWND window) {
    WindowRecord* record = recordOf(window);
    if (!record)
        return FALSE;
    SDL_DestroyWindow(record->sdl);
    delete record;
    return TRUE;
}

SDL_Window* sdlWindowOf(HWND window) {
    WindowRecord* record = recordOf(window);
    return record ? record->sdl : nullptr;
}

void setBackBufferMapping(HWND window, int backWidth, int backHeight, SDL_Rect viewport) {
    WindowRecord* record = recordOf(window);
    if (!record)
        return;
    record->mapped = true;
    record->backWidth = backWidth;
    record->backHeight = backHeight;
    record->viewport = viewport;
}

void clearBackBufferMapping(HWND window) {
    if (WindowRecord* record = recordOf(window))
        record->mapped = false;
}

bool windowIsMinimized(HWND window) {
    SDL_Window* sdl = sdlWindowOf(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED);
}

bool windowHasInputFocus(HWND window) {
    SDL_Window* sdl = sdlWindowOf(window);
    return sdl && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_INPUT_FOCUS);
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    SDL_Window* sdl = sdlWindowOf(window);
    if (!sdl)
        return FALSE;
    bool wasVisible = SDL_GetWindowFlags(sdl) & SDL_WINDOW_SHOWN;
    switch (command) {
    case SW_HIDE:
        SDL_HideWindow(sdl);
        break;
    case SW_SHOWMAXIMIZED:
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
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
    SDL_Window* sdl = sdlWindowOf(window);
    if (!sdl || !rect)
        return FALSE;
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}
