/*
 * Queues confirmed inputs by step number and decides how many leave the queue each frame. A start
 * must come first; then add fills the back, and stepsThisFrame tells how often to call take.
 */
#include "net/watch_feed.h"

#include <algorithm>

bool WatchFeed::start(const WatchStartMessage& message) {
    if (started_ && message.match == match_)
        return false;
    started_ = true;
    ended_ = false;
    dry_ = true;
    match_ = message.match;
    seed_ = message.seed;
    played_ = message.step;
    pending_.clear();
    return true;
}

bool WatchFeed::add(const WatchInputsMessage& message) {
    if (!started_ || ended_ || message.match != match_ || message.firstStep > received())
        return false;
    // Steps already held are skipped: with 10 received, a run from step 8 is read from index 2.
    for (size_t i = received() - message.firstStep;
         i < message.inputs.size() && pending_.size() < MOST_PENDING; ++i)
        pending_.push_back(message.inputs[i]);
    return true;
}

uint32_t WatchFeed::stepsThisFrame() {
    uint32_t held = pending();
    if (held == 0) {
        dry_ = true;
        return 0;
    }
    // At the end of a match nothing more comes to wait for.
    if (dry_ && held < BUFFER_STEPS && !ended_)
        return 0;
    dry_ = false;
    // With 41 held, 35 play and 6 stay; 13 to 40 held play two.
    if (held > CATCH_UP_BEYOND)
        return std::min(held - BUFFER_STEPS, MOST_STEPS_A_FRAME);
    return held > 2 * BUFFER_STEPS ? 2 : 1;
}

std::array<PlayerInput, 2> WatchFeed::take() {
    if (pending_.empty())
        return {};
    std::array<PlayerInput, 2> inputs = pending_.front();
    pending_.pop_front();
    played_ += 1;
    return inputs;
}
