// Recorded frames drawn again through the layer, as the program drew them: each draw with its
// states, matrices and texture on the program's device, then the statistics text and the
// present of the program's own code.
#pragma once

#include "bench/frame_recorder.h"

void replayThroughLayer(const RecordedFrame& frame);
