// The message queue: posted messages, the quit request and pending repaints, fed by SDL's
// event queue whenever a message is looked for.
#include <algorithm>
#include <cstdlib>
#include <deque>

#include "platform/win32_internal.h"

namespace {

struct QueuedMessage {
    MSG msg;
    Uint16 mods;
};

struct MessageQueue {
    std::deque<QueuedMessage> posted;
    bool quitPosted = false;
    int quitCode = 0;
    Uint16 currentMods = 0;
};

MessageQueue& queue() {
    static MessageQueue messages;
    return messages;
}

void pumpSdlEvents() {
    ensureEventsStarted();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        translateSdlEvent(event);
}

HWND windowWaitingForPaint() {
    for (HWND window : liveWindows())
        if (findWindow(window)->paintPending)
            return window;
    return nullptr;
}

// Posted messages first, then the quit request, then repaints, as Windows orders them.
bool takeMessage(MSG* msg, bool remove) {
    MessageQueue& messages = queue();
    if (!messages.posted.empty()) {
        *msg = messages.posted.front().msg;
        if (remove) {
            messages.currentMods = messages.posted.front().mods;
            messages.posted.pop_front();
        }
        return true;
    }
    if (messages.quitPosted) {
        *msg = {nullptr, WM_QUIT, static_cast<WPARAM>(messages.quitCode), 0, timeGetTime(), {}};
        if (remove)
            messages.quitPosted = false;
        return true;
    }
    if (HWND window = windowWaitingForPaint()) {
        *msg = {window, WM_PAINT, 0, 0, timeGetTime(), {}};
        if (remove)
            findWindow(window)->paintPending = false;
        return true;
    }
    return false;
}

} // namespace

bool startSdl(Uint32 subsystems) {
    if (SDL_WasInit(subsystems) == subsystems)
        return true;
    // A display server named in the environment that does not take the connection at once (a
    // loaded X server whose queue of new clients is full) is asked again for a second.
    const char* named = std::getenv("DISPLAY");
    const int attempts = named && *named ? 6 : 1;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(subsystems) != 0)
            return false;
        if (!(subsystems & SDL_INIT_VIDEO) || onARealDisplay())
            return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (attempt == attempts)
            break;
        SDL_Delay(200);
    }
    SDL_SetError("no display found");
    return false;
}

bool onARealDisplay() {
    // SDL falls back to drivers that show nothing when no display answers; only a program
    // that asks for one by name (SDL_VIDEODRIVER, as tests do) gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    bool showsNothing =
        driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    return !showsNothing || (asked && *asked);
}

void ensureEventsStarted() {
    startSdl(SDL_INIT_EVENTS);
    startGamePads();
}

void queueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Uint16 mods) {
    queue().posted.push_back({{window, message, wParam, lParam, timeGetTime(), {}}, mods});
}

Uint16 currentMessageMods() {
    return queue().currentMods;
}

void dropMessagesFor(HWND window) {
    std::erase_if(queue().posted,
                  [window](const QueuedMessage& q) { return q.msg.hwnd == window; });
}

void clearMessageQueue() {
    queue() = {};
}

BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove) {
    if (!msg)
        return FALSE;
    pumpSdlEvents();
    if (takeMessage(msg, remove & PM_REMOVE))
        return TRUE;
    if (remove & PM_REMOVE)
        reportIdlePoll();
    return FALSE;
}

BOOL WINAPI GetMessageA(MSG* msg, HWND, UINT, UINT) {
    if (!msg)
        return -1;
    for (;;) {
        pumpSdlEvents();
        if (takeMessage(msg, true))
            return msg->message != WM_QUIT;
        reportBlockingPoll();
        // What the test seam's hook injected or posted needs no waiting for.
        pumpSdlEvents();
        if (takeMessage(msg, true))
            return msg->message != WM_QUIT;
        SDL_Event event;
        if (SDL_WaitEvent(&event))
            translateSdlEvent(event);
        else
            SDL_Delay(10);
    }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
    if (!msg || !msg->hwnd)
        return 0;
    return sendToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    queue().quitPosted = true;
    queue().quitCode = exitCode;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !findWindow(window))
        return FALSE;
    queueMessage(window, message, wParam, lParam, 0);
    return TRUE;
}
