// Start-up: the window class and window, the notification icon, the accelerators, the kit and
// the display device; then the message loop and the way out.
#include <cstring>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/display_mode.h"
#include "app/shell.h"
#include "input/local_pads.h"
#include "platform/d3dx.h"
#include "resources/resource_ids.h"
#include "resources/translation.h"

namespace {

constexpr const char* CLASS_NAME = "Render Window";
// Code page 1250.
constexpr const char* WINDOW_TITLE = N_("Zorbin\xf9v D3D projekt");
constexpr const char* NOTIFY_TIP = "Zorb\xedn\xf9v Korf\xedk";
constexpr const char* FAILURE_CAPTION = "Korf\xedk";

constexpr UINT NOTIFY_ICON_ID = 10;
constexpr UINT NOTIFY_MESSAGE = WM_USER + 87;
constexpr DWORD NOTIFY_DATA_SIZE = 88;

void registerWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ICON_TANK));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = CLASS_NAME;
    RegisterClassA(&windowClass);
}

HWND createWindow(HINSTANCE instance) {
    const WindowPlacement& placement = windowPlacement();
    HWND window = CreateWindowExA(WS_EX_LEFT, CLASS_NAME, tr(WINDOW_TITLE), placement.style,
                                  placement.x, placement.y, placement.width, placement.height,
                                  nullptr, nullptr, instance, nullptr);
    if (!window)
        return nullptr;
    ShowWindow(window, placement.showCommand);
    UpdateWindow(window);
    return window;
}

void addNotifyIcon(HINSTANCE instance, HWND window) {
    NOTIFYICONDATAA data = {};
    data.cbSize = NOTIFY_DATA_SIZE;
    data.hWnd = window;
    data.uID = NOTIFY_ICON_ID;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = NOTIFY_MESSAGE;
    data.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ICON_TANK));
    std::strncpy(data.szTip, NOTIFY_TIP, sizeof data.szTip - 1);
    Shell_NotifyIconA(NIM_ADD, &data);
}

// What could not be started is shown in an error box (the layer also writes it to standard
// error, and only there when no display can show it); the program then ends with 1.
constexpr const char* NO_WINDOW = N_("Okno nelze otev\xf8\xedt: nen\xed pou\x9eiteln\xfd displej.");
constexpr const char* NO_KIT = N_("Grafiku nelze spustit.");
constexpr const char* NO_DEVICE = N_("Zobrazovac\xed za\xf8\xedzen\xed nelze spustit.");

int startFailed(HWND window, const char* text) {
    MessageBoxA(window, tr(text), FAILURE_CAPTION, MB_OK | MB_ICONERROR);
    return 1;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    registerWindowClass(instance);
    HWND window = createWindow(instance);
    // Without a window there is nothing to run in, nor a way to end.
    if (!window)
        return startFailed(nullptr, NO_WINDOW);
    mainWindow = window;
    addNotifyIcon(instance, window);
    HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(ACCELERATORS_MAIN));
    if (FAILED(D3DXInitialize()))
        return startFailed(window, NO_KIT);
    if (FAILED(deviceStart(window)))
        return startFailed(window, NO_DEVICE);
    MSG msg = {};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    appActive = 1;
    deviceReady = 1;
    startLocalPads();
    int exitCode = runMessageLoop(window, accelerators, msg);
    stopLocalPads();
    deviceStop();
    D3DXUninitialize();
    return exitCode;
}
