// The statistics text over the finished frame, and the presentation of the frame.
#pragma once

#include "platform/win32_types.h"

HRESULT drawStatistics();
