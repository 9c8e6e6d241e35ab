// The statistics text over the finished frame, and the presentation of the frame.
#pragma once

#include "platform/win32_types.h"

HRESULT drawStatistics();
// The statistics lines (frames, sprites, texture memory, the network's figures) shown or not;
// the headline, the notices and the score are always drawn.
void showStatistics(bool shown);
