/*
 * Turns test calls into SDL events and puts them on SDL's queue, where the layer meets them as it
 * would real input. The key, button and window helpers each fill in an event, and push stamps and
 * queues it. Separately, the layer reports its idle and blocking polls here, and each report calls
 * the test's hook with a running count. The held modifiers, the hook and its counts last between
 * calls until reset clears them.
 */
#include "platform/testing_win32.h"

#include "platform/win32_internal.h"
#include "platform/window_internal.h"

namespace testing_win32 {

namespace {

struct Polls {
    PollHook hook;
    unsigned idle = 0;
    unsigned blocking = 0;
};

Polls& polls() {
    static Polls state;
    return state;
}

// The modifier keys held through pressKey, as SDL would report them.
Uint16 heldMods = 0;

// Gives 0 for a key that is no modifier, so pushKey leaves heldMods unchanged for it.
Uint16 modOfKey(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_LCTRL:
        return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL:
        return KMOD_RCTRL;
    case SDL_SCANCODE_LSHIFT:
        return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
        return KMOD_RSHIFT;
    case SDL_SCANCODE_LALT:
        return KMOD_LALT;
    case SDL_SCANCODE_RALT:
        return KMOD_RALT;
    default:
        return 0;
    }
}

// The event system has to be running before anything is queued. SDL copies the event, so callers
// can pass a local one.
void push(SDL_Event& event) {
    ensureEventsStarted();
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

// heldMods changes before the event is filled in: the press of left Shift already carries its own
// bit, and its release no longer does. Left and right have separate bits, so releasing one keeps
// the other held.
void pushKey(SDL_Scancode key, bool down, bool repeat) {
    if (down)
        heldMods |= modOfKey(key);
    else
        heldMods &= ~modOfKey(key);
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    event.key.keysym.mod = heldMods;
    push(event);
}

// 0 is the id SDL uses for no window, so an event for an unknown handle belongs to none.
Uint32 sdlIdOf(HWND window) {
    SDL_Window* sdl = sdlWindowOf(window);
    return sdl ? SDL_GetWindowID(sdl) : 0;
}

void pushButton(HWND window, Uint8 button, int x, int y, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = sdlIdOf(window);
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

// data1 and data2 carry the new width and height for a size change and stay 0 for the other kinds
// sent here.
void pushWindowEvent(HWND window, Uint8 kind, int data1 = 0, int data2 = 0) {
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = sdlIdOf(window);
    event.window.event = kind;
    event.window.data1 = data1;
    event.window.data2 = data2;
    push(event);
}

} // namespace

void pressKey(SDL_Scancode key) {
    pushKey(key, true, false);
}
void repeatKey(SDL_Scancode key) {
    pushKey(key, true, true);
}
void releaseKey(SDL_Scancode key) {
    pushKey(key, false, false);
}

// Only the position is filled in; the relative motion and the button state of the event stay 0.
void moveMouse(HWND window, int x, int y) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = sdlIdOf(window);
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void pressButton(HWND window, Uint8 button, int x, int y) {
    pushButton(window, button, x, y, true);
}

void releaseButton(HWND window, Uint8 button, int x, int y) {
    pushButton(window, button, x, y, false);
}

// Only the notice is queued. The SDL window itself is not minimized, restored or closed by this
// call.
void changeWindow(HWND window, WindowChange change) {
    switch (change) {
    case WindowChange::Minimize:
        pushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
        break;
    case WindowChange::Maximize:
        pushWindowEvent(window, SDL_WINDOWEVENT_MAXIMIZED);
        break;
    case WindowChange::Restore:
        pushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
        break;
    case WindowChange::Expose:
        pushWindowEvent(window, SDL_WINDOWEVENT_EXPOSED);
        break;
    case WindowChange::Close:
        pushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
        break;
    }
}

// Like changeWindow, this reports a size without giving it to the SDL window.
void resizeWindow(HWND window, int width, int height) {
    pushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

void requestQuit() {
    SDL_Event event = {};
    event.type = SDL_QUIT;
    push(event);
}

void setPollHook(PollHook hook) {
    // Both counts restart with the hook, so a new hook sees 0 at its first poll of each kind.
    polls() = {std::move(hook), 0, 0};
}

void reset() {
    setPollHook(nullptr);
    useSystemClock();
    forgetShellState();
    heldMods = 0;
    // Flushing needs a running event system. Events a test left unread are dropped here, and the
    // layer's own message queue is cleared after it.
    if (SDL_WasInit(SDL_INIT_EVENTS))
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    clearMessageQueue();
    forgetMouseState();
    destroyAllWindows();
}

} // namespace testing_win32

// The count goes up before the hook runs: the first poll reports 0, and a hook that causes another
// idle poll sees 1 there. A hook that calls setPollHook sets the count back to 0 for the next
// poll.
void reportIdlePoll() {
    auto& state = testing_win32::polls();
    unsigned count = state.idle++;
    // A copy: the hook may replace itself.
    if (testing_win32::PollHook hook = state.hook)
        hook(testing_win32::PollKind::Idle, count);
}

// Blocking polls have their own count: after three idle polls the first blocking one still reports
// 0.
void reportBlockingPoll() {
    auto& state = testing_win32::polls();
    unsigned count = state.blocking++;
    // A copy: the hook may replace itself.
    if (testing_win32::PollHook hook = state.hook)
        hook(testing_win32::PollKind::Blocking, count);
}
