// A recording that plays from any of its steps. Opening it plays the whole match once without
// drawing or sounding (the pre-scan): it checks the recording's digests, keeps a keyframe
// every few seconds and notes the marks. A seek then loads the last keyframe before the
// target and plays silently up to it; the recording's digests are checked on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input/recording.h"
#include "platform/d3d.h"
#include "replay/keyframes.h"
#include "replay/replay_marks.h"

// Two seconds of the match between keyframes, and the most their states may take.
constexpr uint32_t KEYFRAME_EVERY = 80;
constexpr size_t KEYFRAME_CAP_BYTES = 64u << 20;

class SeekableReplay {
  public:
    explicit SeekableReplay(const Recording& recording, uint32_t keyframeEvery = KEYFRAME_EVERY,
                            size_t keyframeCap = KEYFRAME_CAP_BYTES);

    // Seeds the just set-up match with the recording's seed and pre-scans it; the match is
    // left before its first step. False when the set-up differs from the recording's.
    bool open(IDirect3DDevice7* device);

    // Plays the next step, its sounds only when sounding. False at the end or once parted.
    bool advance(IDirect3DDevice7* device, bool sounding);
    // Brings the match to the state after `step` steps (clamped to the end), silently; from
    // its keyframe even when already there with reload (anything changed since is undone).
    void seek(IDirect3DDevice7* device, uint32_t step, bool reload = false);

    uint32_t position() const { return played; }
    // The last position that can be shown: the recording's end, or the step after which its
    // digest parted.
    uint32_t end() const { return last; }
    uint32_t length() const { return static_cast<uint32_t>(recording.steps.size()); }
    // The step after which a digest differed (0: none), in the pre-scan or a later check.
    uint32_t partedAt() const { return parted; }
    bool setUpParted() const { return startParted; }
    const std::vector<ReplayMark>& marks() const { return found; }
    const KeyframeStore& keyframes() const { return store; }
    // The step's game clock in milliseconds from the first step's.
    double millisecondsAt(uint32_t step) const;

  private:
    HRESULT playStep(IDirect3DDevice7* device);
    void scan(IDirect3DDevice7* device);
    bool checkDigest();

    const Recording& recording;
    KeyframeStore store;
    std::vector<ReplayMark> found;
    uint32_t played = 0;
    uint32_t last = 0;
    uint32_t parted = 0;
    bool startParted = false;
};
