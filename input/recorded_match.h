// The match drivers of a recorded match: one records the local game as it is played, the
// other plays a recording back at a speed the viewer picks, checking the state digests.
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
    void begin();
    void noteWriteFailure();

    RecordingWriter& writer;
    uint32_t digestEvery;
    uint32_t steps = 0;
    bool begun = false;
    bool failureNoted = false;
    uint32_t noticeFrom = 0; // timeGetTime when the notice came up
    char noticeText[96] = {};
};

// Right and Left double and halve the speed (x1 to x8), Space pauses and resumes. The program
// is asked to quit after the frame that showed the last step. A digest that differs stops the
// replay where it parted, with a notice. A recording without its end says so for a few
// seconds at the start.
class ReplayDriver : public MatchDriver {
  public:
    explicit ReplayDriver(const Recording& recording);
    HRESULT runFrame(IDirect3DDevice7* device) override;
    const char* notice() override;

    // The steps played so far; the step after which a digest differed (0: none); whether the
    // replay parted from the recording, there or at the set-up already.
    uint32_t stepsPlayed() const { return played; }
    uint32_t partedAt() const { return parted; }
    bool hasParted() const { return parted != 0 || startParted; }
    int speed() const { return speedFactor; }
    bool paused() const { return pausedNow; }

  private:
    void readViewerKeys();
    bool checkDigest();

    const Recording& recording;
    bool started = false;
    bool startParted = false;
    uint32_t played = 0;
    uint32_t parted = 0;
    size_t nextDigest = 0;
    int speedFactor = 1;
    bool pausedNow = false;
    bool keysDown[3] = {};
    uint32_t startedAt = 0; // timeGetTime of the first frame
    char noticeText[96] = {};
};
