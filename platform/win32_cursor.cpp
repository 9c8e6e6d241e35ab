// Cursors: the system arrow, and no cursor at all (hidden).
#include <cstring>

#include "platform/win32_internal.h"

namespace {

struct CursorRecord {
    SDL_SystemCursor shape;
    SDL_Cursor* sdl = nullptr;
};

CursorRecord arrow = {SDL_SYSTEM_CURSOR_ARROW};
HCURSOR currentCursor = nullptr;

// The record's address serves as the handle, so comparing handles is enough to recognise the
// arrow.
HCURSOR handleOf(CursorRecord& cursor) {
    return reinterpret_cast<HCURSOR>(&cursor);
}

} // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance || name != IDC_ARROW)
        return nullptr;
    return handleOf(arrow);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    HCURSOR previous = currentCursor;
    currentCursor = cursor;
    // The choice is remembered even without SDL video, so the next call still returns the right
    // previous handle.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return previous;
    // Null hides the pointer, and so does a handle other than the arrow's.
    if (cursor != handleOf(arrow)) {
        SDL_ShowCursor(SDL_DISABLE);
        return previous;
    }
    // Created at first showing and then reused; a failed creation is tried again next time.
    if (!arrow.sdl)
        arrow.sdl = SDL_CreateSystemCursor(arrow.shape);
    if (arrow.sdl)
        SDL_SetCursor(arrow.sdl);
    SDL_ShowCursor(SDL_ENABLE);
    return previous;
}
