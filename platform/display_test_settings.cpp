/*
 * Holds the single settings record, created on first use and shared by its callers, and picks the
 * texture format list.
 */
#include "platform/display_test_settings.h"

#include "platform/pixel_format.h"

DisplayTestSettings& displayTestSettings() {
    static DisplayTestSettings settings;
    return settings;
}

const std::vector<DDPIXELFORMAT>& offeredTextureFormats() {
    const std::vector<DDPIXELFORMAT>& chosen = displayTestSettings().textureFormats;
    return chosen.empty() ? defaultTextureFormats() : chosen;
}
