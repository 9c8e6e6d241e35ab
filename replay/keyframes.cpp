/*
 * Holds saved match states in ascending step order, on which the repeat check in offer and the
 * binary search in before both rely.
 */
#include "replay/keyframes.h"

#include <algorithm>

#include "input/match_state.h"

KeyframeStore::KeyframeStore(uint32_t every, size_t capBytes)
    : spacing(every ? every : 1), cap(capBytes) {}

void KeyframeStore::offer(uint32_t steps) {
    if (steps % spacing != 0 || (!frames.empty() && frames.back().step >= steps))
        return;
    Keyframe frame;
    frame.step = steps;
    saveMatchState(frame.state);
    frame.state.shrink_to_fit();
    // One keyframe stays whatever the cap, so step 0 is not lost.
    while (frames.size() > 1 && heldBytes + frame.state.capacity() > cap) {
        thin();
        // The doubled spacing can rule out the new state too: step 240 fits a spacing of 80 but
        // not 160.
        if (steps % spacing != 0)
            return;
    }
    heldBytes += frame.state.capacity();
    frames.push_back(std::move(frame));
}

// Keeps the keyframes on the doubled spacing (step 0 among them).
void KeyframeStore::thin() {
    spacing *= 2;
    auto off = std::remove_if(frames.begin(), frames.end(),
                              [this](const Keyframe& f) { return f.step % spacing != 0; });
    frames.erase(off, frames.end());
    heldBytes = 0;
    for (const Keyframe& f : frames)
        heldBytes += f.state.capacity();
}

const Keyframe* KeyframeStore::before(uint32_t step) const {
    // The first keyframe past the step; the one before it is the answer.
    auto after = std::upper_bound(frames.begin(), frames.end(), step,
                                  [](uint32_t s, const Keyframe& f) { return s < f.step; });
    return after == frames.begin() ? nullptr : &*(after - 1);
}
