/*
 * Copies confirmed steps from the session to the writer; written_ is both the count written and
 * the index of the next one. begin has to come before take, which does nothing until then.
 */
#include "net/match/confirmed_recording.h"

#include "net/match/match_rollback_game.h"

// An interval of 0 becomes 1, as take divides by it.
ConfirmedRecording::ConfirmedRecording(RecordingWriter& writer, uint32_t digestEvery)
    : writer_(writer), digestEvery_(digestEvery ? digestEvery : 1) {}

void ConfirmedRecording::begin(uint32_t seed, uint64_t startDigest, uint64_t behaviour) {
    if (begun_)
        return;
    begun_ = true;
    writer_.begin(seed, digestEvery_, startDigest, behaviour);
}

void ConfirmedRecording::take(const RollbackSession& session) {
    if (!begun_ || closed_)
        return;
    const int local = session.localPlayer();
    for (uint32_t confirmed = session.confirmedSteps(); written_ < confirmed; ++written_) {
        PlayerInput inputs[SESSION_PLAYERS];
        // Inputs are placed by player number, not by side, so both machines record the same order.
        inputs[local] = session.localInputs()[written_];
        inputs[1 - local] = session.remoteInputs()[written_];
        writer_.step(networkStepInput(written_, inputs));
        // Digests are numbered by steps done: with an interval of 4, the first follows step index
        // 3 and is marked 4.
        if ((written_ + 1) % digestEvery_ != 0)
            continue;
        // The session keeps the digests of the last few hundred confirmed steps; one taken
        // each frame is always among them.
        if (std::optional<uint64_t> digest = session.confirmedDigest(written_))
            writer_.digestWithoutParticles(written_ + 1, *digest);
    }
}

void ConfirmedRecording::close() {
    if (begun_ && !closed_)
        writer_.flush();
    closed_ = true;
}
