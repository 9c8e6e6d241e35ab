#include "platform/testing_display.h"

#include "platform/display_test_settings.h"
#include "platform/held_objects.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace display_testing {

uint32_t Frame::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const uint8_t* at = &rgb[(size_t(y) * width + x) * 3];
    return uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2];
}

void captureFrames(bool on) {
    displayTestSettings().capture = on;
}
const Frame& lastFrame() {
    return displayTestSettings().lastFrame;
}
const Frame& lastWindowFrame() {
    return displayTestSettings().lastWindowFrame;
}

bool savePng(const Frame& frame, const char* path) {
    if (frame.width < 1 || frame.height < 1 || !path)
        return false;
    return stbi_write_png(path, frame.width, frame.height, 3, frame.rgb.data(), frame.width * 3) !=
           0;
}

int presentCount() {
    return displayTestSettings().presents;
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
}

} // namespace display_testing
