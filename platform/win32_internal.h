// Inside the layer: what the window, message, input and resource parts share.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/win32.h"

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    Uint32 sdlId = 0;
    WNDPROC procedure = nullptr;
    HCURSOR classCursor = nullptr;
    DWORD style = 0;
    // Back-buffer mapping of a full-screen display: mouse positions in back-buffer pixels.
    bool mapped = false;
    int backWidth = 0;
    int backHeight = 0;
    SDL_Rect viewport = {0, 0, 0, 0};
    bool minimized = false;
    bool maximized = false;
    // The last WM_SIZE sent, so that one change of state or size gives one message.
    UINT sizeKind = ~0u;
    int sizeWidth = -1;
    int sizeHeight = -1;
    bool paintPending = false;
};

// Windows: the live record behind a handle, or null (also for a destroyed window).
WindowRecord* findWindow(HWND window);
HWND windowOfSdlId(Uint32 sdlId);
// The window that keyboard input without a window of its own goes to.
HWND keyboardWindow();
// Calls the window procedure at once, as SendMessage does; 0 for a window that is gone.
LRESULT sendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_SIZE unless it would repeat the last one; a new client size asks for a repaint.
void sendSize(HWND window, UINT kind, int width, int height);
void destroyAllWindows();
std::vector<HWND> liveWindows();

// Messages: the posted-message queue. mods is the keyboard modifier state at the time.
void queueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Uint16 mods);
// Modifier state of the message most recently taken from the queue.
Uint16 currentMessageMods();
void dropMessagesFor(HWND window);
void clearMessageQueue();
// Starts the SDL subsystems not yet started; false when one cannot start.
bool startSdl(Uint32 subsystems);
// Whether SDL's video runs on a display someone can see, or on an off-screen driver that was
// asked for by name.
bool onARealDisplay();
void ensureEventsStarted();
// Test seam: told when the queue is found empty by PeekMessageA(PM_REMOVE) or, about to wait,
// by GetMessageA.
void reportIdlePoll();
void reportBlockingPoll();

// Input: translates one SDL event into messages.
void translateSdlEvent(const SDL_Event& event);
// Client coordinates of a point in window pixels (back-buffer pixels while mapped).
POINT clientFromWindowPixels(const WindowRecord& record, int x, int y);
// A destroyed window loses the capture and the remembered pointer.
void forgetWindowInput(HWND window);
void forgetMouseState();

// Game pads: started with the events; opened and closed as SDL reports them added and removed.
void startGamePads();
void openGamePad(int deviceIndex);
void closeGamePad(SDL_JoystickID id);
void closeAllGamePads();
// A pad's button went down or up: kept for XInputGetKeystroke.
void noteGamePadButton(SDL_JoystickID id, Uint8 button, bool down);

// Resources.
SDL_Surface* createIconSurface(HICON icon);

// Test seam: recorded message boxes and kept notification icons are dropped.
void forgetShellState();
