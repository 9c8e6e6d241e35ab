// Tests only: input and window events injected into SDL's own event queue (so they take the
// same translation path as real ones), a hook at every poll of the message loop, a test clock,
// message boxes recorded instead of shown, and the notification-area icons kept.
//
// A test runs the real entry and loop and acts from the poll hook: the hook is told each time
// PeekMessageA(PM_REMOVE) finds nothing waiting (the active loop runs a frame step next) and
// each time GetMessageA is about to wait. What the hook injects or posts is delivered at the
// next poll; a GetMessageA about to wait looks again before it waits.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace testing_win32 {

// Keys by position; the key code is the one the keyboard layout gives. Ctrl, Shift and Alt
// held through these calls are the modifier state of the keys and mouse buttons that follow.
void pressKey(SDL_Scancode key);
void repeatKey(SDL_Scancode key); // an auto-repeated key-down
void releaseKey(SDL_Scancode key);

// The mouse over window, at window pixels (not back-buffer pixels). button: SDL_BUTTON_LEFT,
// SDL_BUTTON_RIGHT or SDL_BUTTON_MIDDLE.
void moveMouse(HWND window, int x, int y);
void pressButton(HWND window, Uint8 button, int x, int y);
void releaseButton(HWND window, Uint8 button, int x, int y);

// What the desktop does to a window. resizeWindow reports a new client size.
enum class WindowChange { Minimize, Maximize, Restore, Expose, Close };
void changeWindow(HWND window, WindowChange change);
void resizeWindow(HWND window, int width, int height);
// Asks the program to end, as a signal does.
void requestQuit();

// count: how many polls of that kind came before this one (0 for the first).
enum class PollKind { Idle, Blocking };
using PollHook = std::function<void(PollKind kind, unsigned count)>;
void setPollHook(PollHook hook);

// While set, timeGetTime and GetTickCount read the test clock and Sleep advances it.
void setClock(DWORD milliseconds);
void advanceClock(DWORD milliseconds);
void useSystemClock();

// Texts as given, in code page 1250.
struct MessageBoxRecord {
    std::string caption;
    std::string text;
    UINT type;
};
// While on, MessageBoxA records the box and answers IDOK instead of showing it.
void recordMessageBoxes(bool on);
const std::vector<MessageBoxRecord>& recordedMessageBoxes();

const std::vector<NOTIFYICONDATAA>& notificationIcons();

// Back to the start: no hook, the system clock, nothing recorded or kept, an empty queue,
// no windows and no window classes (destroyed without messages).
void reset();

} // namespace testing_win32
