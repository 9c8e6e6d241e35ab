// Watching a recording with a timeline: the match driver of --replay. It pre-scans the
// recording in its first frame, then plays it at ×¼ to ×8 (Right faster, Left tapped slower),
// Space pauses; Left held rewinds; while paused `,` and `.` step one step back and on; Home
// and End go to the start and the end, Page Up and Page Down (or a pad's shoulders) to the
// previous and next mark; a click or drag on the timeline goes where it points. Sounds play
// at ×1 and slower only. The program is asked to quit once playing forward reaches the end; a
// digest that differs stops the replay where it parted, with a notice. A recording without its
// end says so for a few seconds at the start.
//
// The one-shot keys count a tap shorter than a step (keyPressedSinceStep); Left held is read
// from the key table as it is at each step. A seek draws its first frame as it is, not blended
// from the poses before the jump.
#pragma once

#include <cstdint>

#include "input/match_step.h"
#include "input/recording.h"
#include "replay/seekable_replay.h"

class ReplayViewer : public MatchDriver {
  public:
    explicit ReplayViewer(const Recording& recording);
    HRESULT runFrame(IDirect3DDevice7* device) override;
    const char* notice() override;
    void drawOverlay(HDC dc) override;

    bool hasParted() const { return replay.setUpParted() || replay.partedAt() != 0; }
    uint32_t position() const { return replay.position(); }
    // In quarters of ×1.
    int speedQuarters() const;
    bool paused() const { return pausedNow; }
    const SeekableReplay& seekable() const { return replay; }

  private:
    void readKeys(IDirect3DDevice7* device);
    void readPads(IDirect3DDevice7* device);
    void readBar(IDirect3DDevice7* device);
    void play(IDirect3DDevice7* device);
    void rewind(IDirect3DDevice7* device);
    void readLeft();
    void slower();
    void seekTo(IDirect3DDevice7* device, uint32_t step, bool reload = false);
    bool pressed(int key);

    const Recording& recording;
    SeekableReplay replay;
    bool opened = false;
    uint32_t openedAt = 0; // timeGetTime when the pre-scan was done
    bool reportedParting = false;
    int speedIndex;
    int credit = 0;
    bool pausedNow = false;
    int leftHeldFrames = 0;
    bool barDrag = false;
    int seenPresses = 0;
    bool keysDown[256] = {};
    uint16_t padButtons[4] = {};
    char noticeText[128] = {};
};
