// Inside the layer: the screen capture asked for, taken by the display's next present.
#pragma once

#include "platform/screen_capture.h"

namespace screen_capture {

bool capturePending();
// The request, cleared; empty when there is none.
std::function<void(const RgbImage&)> takeCaptureRequest();

} // namespace screen_capture
