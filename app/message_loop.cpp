// The message loop: messages first; whenever none waits, one frame step. While the window is
// minimised the loop waits for messages instead, and the time it waits is no game time.
#include "app/app_state.h"
#include "app/shell.h"

int runMessageLoop(HWND window, HACCEL accelerators, MSG msg) {
    while (msg.message != WM_QUIT) {
        if (!appActive)
            framesStopped();
        BOOL retrieved = appActive ? PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)
                                   : GetMessageA(&msg, nullptr, 0, 0);
        if (retrieved) {
            if (!TranslateAcceleratorA(window, accelerators, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else if (appActive && deviceReady) {
            frameStep();
        }
    }
    return static_cast<int>(msg.wParam);
}
