// Notification-area icons and message boxes.
#include <algorithm>
#include <cstdio>

#include "platform/cp1250.h"
#include "platform/testing_win32.h"
#include "platform/win32_internal.h"
#include "platform/window_internal.h"

namespace {

// Linux desktops share no notification area, so icons are only kept.
std::vector<NOTIFYICONDATAA>& notifyIcons() {
    // Built on first use, so it is ready for a caller that runs during static initialisation.
    static std::vector<NOTIFYICONDATAA> icons;
    return icons;
}

// While recording is on, MessageBoxA stores its arguments here and shows nothing, so a test never
// waits for a click.
struct MessageBoxes {
    bool recording = false;
    std::vector<testing_win32::MessageBoxRecord> recorded;
};

MessageBoxes& messageBoxes() {
    static MessageBoxes boxes;
    return boxes;
}

// The window and the id together identify an icon; two windows may each have an icon numbered 1.
auto findNotifyIcon(const NOTIFYICONDATAA& data) {
    return std::find_if(notifyIcons().begin(), notifyIcons().end(),
                        [&](const NOTIFYICONDATAA& icon) {
                            return icon.hWnd == data.hWnd && icon.uID == data.uID;
                        });
}

bool displayAvailable() {
    return startSdl(SDL_INIT_VIDEO);
}

} // namespace

// Adding an icon that is already there fails, as does changing or deleting one that is not; a
// failed call leaves the list as it was.
BOOL WINAPI Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
    if (!data)
        return FALSE;
    NOTIFYICONDATAA icon = *data;
    // The tip is cut in the copy, not in the caller's structure, so that readers of the list can
    // treat it as a C string.
    icon.szTip[sizeof icon.szTip - 1] = '\0';
    auto found = findNotifyIcon(icon);
    bool present = found != notifyIcons().end();
    switch (message) {
    case NIM_ADD:
        if (present)
            return FALSE;
        notifyIcons().push_back(icon);
        return TRUE;
    case NIM_MODIFY:
        if (!present)
            return FALSE;
        *found = icon;
        return TRUE;
    case NIM_DELETE:
        if (!present)
            return FALSE;
        notifyIcons().erase(found);
        return TRUE;
    default:
        return FALSE;
    }
}

// The answer is IDOK in every case, whichever buttons the type asks for, so callers cannot use it
// to put a question.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxes& boxes = messageBoxes();
    if (boxes.recording) {
        // Recorded as passed, still in code page 1250; a missing caption is stored empty, not as
        // the \"Error\" that a shown box gets.
        boxes.recorded.push_back({caption ? caption : "", text ? text : "", type});
        return IDOK;
    }
    std::string utf8Caption = utf8FromCp1250(caption ? caption : "Error");
    std::string utf8Text = utf8FromCp1250(text ? text : "");
    // An error is written to standard error as well, where whoever started the program sees
    // it whether or not a box can be shown.
    bool error = type & MB_ICONERROR;
    if (error)
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // With an owner that names no window, the box is shown without a parent.
    if (displayAvailable() && SDL_ShowSimpleMessageBox(flags, utf8Caption.c_str(), utf8Text.c_str(),
                                                       sdlWindowOf(owner)) == 0)
        return IDOK;
    // Other messages reach standard error only when no box could be shown; errors have been
    // written already, so they are not repeated.
    if (!error)
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    return IDOK;
}

namespace testing_win32 {

// Switching off keeps what was recorded; only forgetShellState empties it.
void recordMessageBoxes(bool on) {
    messageBoxes().recording = on;
}

const std::vector<MessageBoxRecord>& recordedMessageBoxes() {
    return messageBoxes().recorded;
}

// This is the live list, not a copy: later Shell_NotifyIconA calls show through the reference and
// may invalidate iterators into it.
const std::vector<NOTIFYICONDATAA>& notificationIcons() {
    return notifyIcons();
}

} // namespace testing_win32

void forgetShellState() {
    // Also switches recording off, so the next message box is a real one again.
    messageBoxes() = {};
    notifyIcons().clear();
}
