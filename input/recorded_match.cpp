/*
 * Records the local game while playing it. The first frame writes the header from the state before
 * any step; each frame then composes a step, advances the match with it and appends it, adding a
 * state digest at the set interval. A failed write does not stop the match, it only raises a
 * notice for a while.
 */
#include "input/recorded_match.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "input/behaviour_digest.h"
#include "input/local_input.h"
#include "input/match_state.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "resources/translation.h"
#include "scene/step_clock.h"

uint64_t setUpDigest() {
    // The clock is zeroed only while the digest is taken, then put back.
    float clock = GameClock;
    GameClock = 0;
    uint64_t digest = matchStateDigest();
    GameClock = clock;
    return digest;
}

// An interval of 0 becomes 1, as runFrame takes the remainder by it.
RecordingDriver::RecordingDriver(RecordingWriter& writer, uint32_t digestEvery)
    : writer(writer), digestEvery(digestEvery ? digestEvery : 1) {}

void RecordingDriver::begin(IDirect3DDevice7* device) {
    if (begun)
        return;
    begun = true;
    // A recording of no frame has no step for the digest to matter to.
    uint64_t behaviour = device ? behaviourDigest(device) : 0;
    // The seed and digest must be taken before the first advanceMatch changes the state.
    writer.begin(crt::randState(), digestEvery, setUpDigest(), behaviour);
    if (matchLength() > 0)
        writer.matchLength(static_cast<uint32_t>(matchLength()));
}

bool RecordingDriver::finish() {
    // Does nothing if a frame ran; otherwise it writes the header an empty recording needs.
    begin(nullptr);
    return writer.finish();
}

HRESULT RecordingDriver::runFrame(IDirect3DDevice7* device) {
    begin(device);
    StepInput input = composeLocalStep(GameClock);
    HRESULT result = advanceMatch(device, input);
    writer.step(input);
    ++steps;
    // With an interval of 256, digests follow steps 256, 512 and so on.
    if (steps % digestEvery == 0)
        writer.digest(steps, matchStateDigest());
    if (writer.writeFailed() && !failureNoted)
        noteWriteFailure();
    return result;
}

void RecordingDriver::noteWriteFailure() {
    failureNoted = true;
    noticeFrom = timeGetTime();
    int error = writer.writeError();
    bool full = error == ENOSPC || error == EDQUOT || error == EFBIG;
    std::fprintf(stderr, "duel: the recording stops after step %u: %s; the match plays on\n",
                 writer.stepsKept(), std::strerror(error));
    std::snprintf(noticeText, sizeof noticeText,
                  full ? tr("Z\xe1znam kon\xe8\xed krokem %u: disk je pln\xfd.")
                       : tr("Z\xe1znam kon\xe8\xed krokem %u: z\xe1pis selhal."),
                  writer.stepsKept());
}

const char* RecordingDriver::notice() {
    // The unsigned difference stays right when timeGetTime wraps.
    bool showing = failureNoted && timeGetTime() - noticeFrom < RECORDING_NOTICE_MS;
    return showing ? noticeText : nullptr;
}
