// Whole-state keyframes of a replay, in memory: the match's state after every so many steps.
// The store keeps under a cap of bytes: when the next keyframe would pass it, every other
// keyframe is dropped and the spacing doubles, so a long match keeps keyframes over its whole
// length, further apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Keyframe {
    uint32_t step = 0; // the state after this many steps
    std::vector<unsigned char> state;
};

class KeyframeStore {
  public:
    KeyframeStore(uint32_t every, size_t capBytes);

    // Keeps the match's current state as the one after `steps` steps when that falls on the
    // spacing and comes after the last one kept.
    void offer(uint32_t steps);
    // The last keyframe at or before the step; the store always holds step 0 once offered.
    const Keyframe* before(uint32_t step) const;

    uint32_t every() const { return spacing; }
    size_t count() const { return frames.size(); }
    // The memory the states take (their buffers' capacity).
    size_t bytes() const { return heldBytes; }

  private:
    void thin();

    uint32_t spacing;
    size_t cap;
    size_t heldBytes = 0;
    std::vector<Keyframe> frames;
};
