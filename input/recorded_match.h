// The match driver that records the local game as it is played, and what a recording's
// replay checks it against (replay/replay_viewer.h plays it back).
#pragma once

#include <cstdint>

#include "input/match_step.h"
#include "input/recording.h"

// Steps between two digests in a recording.
constexpr uint32_t RECORDING_DIGEST_EVERY = 256;

// The digest of the state before the first step, which the set-up alone decides (the frame
// clock the first step starts at is left out).
uint64_t setUpDigest();

// How long a driver's passing notice stays on screen, in milliseconds.
constexpr uint32_t RECORDING_NOTICE_MS = 5000;

// When a write fails (a full disk) the match plays on unrecorded; the overlay says so once,
// for a few seconds, and standard error once.
class RecordingDriver : public MatchDriver {
  public:
    RecordingDriver(RecordingWriter& writer, uint32_t digestEvery);
    HRESULT runFrame(IDirect3DDevice7* device) override;
    const char* notice() override;
    // Ends the recording (one of no steps when no frame ran); false when a write failed.
    bool finish();
    uint32_t stepsRecorded() const { return steps; }

  private:
    void begin(IDirect3DDevice7* device);
    void noteWriteFailure();

    RecordingWriter& writer;
    uint32_t digestEvery;
    uint32_t steps = 0;
    bool begun = false;
    bool failureNoted = false;
    uint32_t noticeFrom = 0; // timeGetTime when the notice came up
    char noticeText[96] = {};
};
