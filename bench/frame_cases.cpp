/*
 * Sets up the whole-frame cases and produces the data from which one frame can be drawn again. A
 * case's load is first settled and kept topped up over a run of whole frames; then a single step
 * is made with the scene drawn through a recorder. The statistics are drawn apart from the
 * recorder, so their text is rebuilt separately from the same counters.
 */
#include "bench/frame_cases.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/display_device.h"
#include "app/statistics.h"
#include "bench/game_session.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "platform/testing.h"
#include "playfield/smoke_puff.h"

namespace {

constexpr int SETTLE_FRAMES = 20;

} // namespace

const FrameCase FRAME_CASES[4] = {
    {"normal play", {0, 0, true}},
    {"particles 2000", {2000, 0, true}},
    {"particles 20000", {20000, 0, true}},
    {"trail puffs 20000", {20000, 0, true, PuffKind::Trail}},
};

void settleFrames(const FrameCase& frameCase) {
    settle(frameCase.load);
    for (int frame = 0; frame < SETTLE_FRAMES; ++frame) {
        topUp(frameCase.load);
        stepFrame();
    }
}

RecordedFrame recordFrame() {
    FrameRecorder recorder(displayDevice());
    // The test clock and GameClock move on together by 25 ms, the step stepFrame() uses;
    // updateMatch() takes seconds, so 2000 becomes 2.0.
    testing_win32::advanceClock(25);
    GameClock += 25;
    updateMatch(displayDevice(), GameClock * 0.001f);
    drawScene(&recorder);
    drawStatistics();
    return recorder.take();
}

std::vector<BareTextLine> statisticsText() {
    DDSCAPS2 caps = {DDSCAPS_TEXTURE, 0, 0, 0};
    DWORD total = 0, free = 0;
    displayDirectDraw()->GetAvailableVidMem(&caps, &total, &free);
    char fps[64], particles[64], totalLine[64], freeLine[64];
    std::snprintf(fps, sizeof fps, "Snímků za vteřinu:%d", FramesPerSecond);
    std::snprintf(particles, sizeof particles, "Sprajtek:%d", int(puffCount));
    // A KB here is 1000 bytes: 64000000 bytes are shown as 64000KB.
    std::snprintf(totalLine, sizeof totalLine, "Paměť pro textury-celkem:%luKB",
                  (unsigned long)(total / 1000));
    std::snprintf(freeLine, sizeof freeLine, "Paměť pro textury-volná:%luKB",
                  (unsigned long)(free / 1000));
    return {
        {"Zorbín", 115, 55, 0x00F000, true},   {fps, 65, 105, 0x00F000, false},
        {particles, 65, 120, 0x008000, false}, {totalLine, 65, 135, 0xF0F000, false},
        {freeLine, 65, 150, 0x808000, false},
    };
}
