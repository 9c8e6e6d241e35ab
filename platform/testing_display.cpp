/*
 * Gives tests access to one shared settings record: the setters store values and rules in it for
 * the display, and the getters read what presents have left there. Held-object counts and the
 * pending screen capture live outside that record. For this reason reset replaces the record,
 * drops the capture separately and leaves the counts alone.
 */
#include "platform/testing_display.h"

#include "platform/display_test_settings.h"
#include "platform/held_objects.h"
#include "platform/screen_capture_request.h"

namespace display_testing {

void captureFrames(bool on) {
    displayTestSettings().capture = on;
}
// The reference leads into the shared record, so its picture changes with later captures and is
// emptied by reset; copy it to compare two frames.
const Frame& lastFrame() {
    return displayTestSettings().lastFrame;
}
const Frame& lastWindowFrame() {
    return displayTestSettings().lastWindowFrame;
}

bool savePng(const Frame& frame, const char* path) {
    return screen_capture::writePng(frame, path);
}

int presentCount() {
    return displayTestSettings().presents;
}
std::chrono::steady_clock::time_point lastPresentTime() {
    return displayTestSettings().lastPresent;
}
void onPresent(std::function<void(int)> hook) {
    displayTestSettings().presentHook = std::move(hook);
}

void setDisplayLost(bool lost) {
    displayTestSettings().displayLost = lost;
}
void changeDesktopMode() {
    ++displayTestSettings().desktopModeChanges;
}

void failContextCreation(std::function<bool(DWORD, DWORD, DWORD)> rule) {
    displayTestSettings().failCreation = std::move(rule);
}

void setTextureCaps(DWORD caps) {
    displayTestSettings().textureCaps = caps;
}
void setTextureFormats(std::vector<DDPIXELFORMAT> formats) {
    displayTestSettings().textureFormats = std::move(formats);
}
void setDeviceGuid(const GUID& guid) {
    displayTestSettings().deviceGuid = guid;
}

HeldObjects heldObjects() {
    return heldObjectCounts();
}

void reset() {
    // The mode-change count only grows: contexts compare it with what they saw.
    unsigned modeChanges = displayTestSettings().desktopModeChanges;
    displayTestSettings() = DisplayTestSettings{};
    displayTestSettings().desktopModeChanges = modeChanges;
    // Taken and thrown away, so a capture asked for by one test does not run in the next.
    screen_capture::takeCaptureRequest();
}

} // namespace display_testing
