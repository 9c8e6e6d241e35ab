/*
 * Feeds each watcher the match from the host's confirmed inputs, tracking per slot what was sent
 * (next) and what the watcher reported (held). beginMatch clears the started marks, serve then
 * sends a start and runs of inputs, and holds moves held forward, which opens the window for more.
 * Input runs are sent without the reliable flag, so they are repeated from held; starts and
 * transfer chunks are sent with it.
 */
#include "net/watcher_slots.h"

#include <algorithm>

std::optional<size_t> WatcherSlots::admit(uint32_t nowMs) {
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        if (!slots_[slot].used) {
            // A fresh Watcher has started false, so the next serve during a match sends it the
            // start.
            slots_[slot] = Watcher{};
            slots_[slot].used = true;
            slots_[slot].lastSent = slots_[slot].progressAt = nowMs;
            return slot;
        }
    return std::nullopt;
}

void WatcherSlots::remove(size_t slot) {
    if (slot < slots_.size())
        slots_[slot] = Watcher{};
}

size_t WatcherSlots::count() const {
    return static_cast<size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Watcher& w) { return w.used; }));
}

bool WatcherSlots::holds(size_t slot, const WatchHoldsMessage& message, uint32_t nowMs) {
    if (!used(slot))
        return false;
    Watcher& watcher = slots_[slot];
    // About an earlier match, still on the way: nothing to learn from it.
    if (!watcher.started || message.match != match_)
        return true;
    if (message.received > watcher.next)
        return false;
    if (message.received > watcher.held) {
        watcher.held = message.received;
        watcher.progressAt = nowMs;
    }
    return true;
}

uint32_t WatcherSlots::heldSteps(size_t slot) const {
    return used(slot) && slots_[slot].started ? slots_[slot].held : 0;
}

void WatcherSlots::beginMatch(uint32_t seed) {
    playing_ = true;
    seed_ = seed;
    // The new number lets holds tell reports about the previous match from those about this one.
    match_ += 1;
    for (Watcher& watcher : slots_)
        watcher.started = false;
}

void WatcherSlots::serve(const std::vector<PlayerInput>& first,
                         const std::vector<PlayerInput>& second, uint32_t nowMs, const Send& send,
                         const Snapshot& snapshot) {
    if (!playing_)
        return;
    // A step counts only when both players' inputs are there: 120 and 117 inputs give 117
    // confirmed steps, 0 to 116.
    uint32_t confirmed = static_cast<uint32_t>(std::min(first.size(), second.size()));
    for (size_t slot = 0; slot < slots_.size(); ++slot)
        if (slots_[slot].used)
            serveOne(slot, first, second, confirmed, nowMs, send, snapshot);
}

uint32_t WatcherSlots::start(size_t slot, uint32_t confirmed, const Send& send,
                             const Snapshot& snapshot) {
    if (confirmed > 0 && snapshot) {
        MatchSnapshot state = snapshot();
        // Transfer 0 in a start message means that no chunks follow, so the number skips 0 when it
        // wraps.
        transfers_ = transfers_ + 1 ? transfers_ + 1 : 1;
        std::vector<TransferChunkMessage> chunks =
            transferChunks(transfers_, encodeSnapshot(state));
        // An empty chunk list means the snapshot was too large to carry; the watcher then starts
        // at step 0 and gets every step instead.
        if (!chunks.empty() && state.step > 0) {
            send(slot, WatchStartMessage{match_, seed_, state.step, transfers_}, true);
            for (const TransferChunkMessage& chunk : chunks)
                send(slot, chunk, true);
            return state.step;
        }
    }
    send(slot, WatchStartMessage{match_, seed_, 0, 0}, true);
    return 0;
}

void WatcherSlots::serveOne(size_t slot, const std::vector<PlayerInput>& first,
                            const std::vector<PlayerInput>& second, uint32_t confirmed,
                            uint32_t nowMs, const Send& send, const Snapshot& snapshot) {
    Watcher& watcher = slots_[slot];
    if (!watcher.started) {
        // Both begin at the start's step, since what a snapshot covers needs no inputs.
        watcher.held = watcher.next = start(slot, confirmed, send, snapshot);
        watcher.started = true;
        watcher.lastSent = watcher.progressAt = nowMs;
    }
    watcher.next = std::max(watcher.next, watcher.held);
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps.
    bool interval = nowMs - watcher.lastSent >= SEND_INTERVAL_MS;
    bool stalled = watcher.next > watcher.held && nowMs - watcher.progressAt >= RESEND_MS;
    // A steady watcher gets all it lacks each time; a stalled one all from what it holds.
    if ((interval && watcher.next - watcher.held <= MAX_WATCH_RUN) || stalled) {
        watcher.next = watcher.held;
        // Restarting the clock gives the repeated inputs RESEND_MS to be reported before they go
        // again.
        if (stalled)
            watcher.progressAt = nowMs;
    }
    while (watcher.next < confirmed && watcher.next - watcher.held < WINDOW_STEPS) {
        uint32_t count = std::min<uint32_t>(confirmed - watcher.next, MAX_WATCH_RUN);
        // Between the intervals only whole runs go, to a watcher that is behind.
        if (!interval && count < MAX_WATCH_RUN)
            break;
        WatchInputsMessage message{match_, watcher.next, {}};
        message.inputs.reserve(count);
        for (uint32_t s = watcher.next; s < watcher.next + count; ++s)
            message.inputs.push_back({first[s], second[s]});
        send(slot, message, false);
        watcher.next += count;
        watcher.lastSent = nowMs;
        // Only the first run of a call may be short; after it just whole runs follow.
        interval = false;
    }
}
