// The whole-frame cases, and one frame of the program recorded as it draws.
#pragma once

#include <string>
#include <vector>

#include "bench/bare_frame.h"
#include "bench/frame_recorder.h"
#include "bench/match_load.h"

struct FrameCase {
    const char* name;
    MatchLoad load;
};

// Normal play (both players firing), then with 2,000 and 20,000 burst particles on top of
// it, and with 20,000 trail-sized ones.
extern const FrameCase FRAME_CASES[4];

// Puts the case's load on the match and lets it run whole frames until it is steady.
void settleFrames(const FrameCase& frameCase);

// One frame step of the program with every draw of the scene recorded.
RecordedFrame recordFrame();

// The statistics text of the current frame, as the bare reference draws it.
std::vector<BareTextLine> statisticsText();
