#include "input/recorded_match.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "input/local_input.h"
#include "input/match_state.h"
#include "input/rounds.h"
#include "platform/crt_rand.h"
#include "platform/win32.h"
#include "resources/translation.h"
#include "scene/key_table.h"
#include "scene/step_clock.h"

namespace {

constexpr int MAX_SPEED = 8;
// The viewer's keys: faster, slower, pause.
constexpr int VIEWER_KEYS[3] = {VK_RIGHT, VK_LEFT, VK_SPACE};

} // namespace

uint64_t setUpDigest() {
    float clock = GameClock;
    GameClock = 0;
    uint64_t digest = matchStateDigest();
    GameClock = clock;
    return digest;
}

RecordingDriver::RecordingDriver(RecordingWriter& writer, uint32_t digestEvery)
    : writer(writer), digestEvery(digestEvery ? digestEvery : 1) {}

void RecordingDriver::begin() {
    if (begun)
        return;
    begun = true;
    writer.begin(crt::randState(), digestEvery, setUpDigest());
    if (matchLength() > 0)
        writer.matchLength(static_cast<uint32_t>(matchLength()));
}

bool RecordingDriver::finish() {
    begin();
    return writer.finish();
}

HRESULT RecordingDriver::runFrame(IDirect3DDevice7* device) {
    begin();
    StepInput input = composeLocalStep(GameClock);
    HRESULT result = advanceMatch(device, input);
    writer.step(input);
    ++steps;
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
    bool showing = failureNoted && timeGetTime() - noticeFrom < RECORDING_NOTICE_MS;
    return showing ? noticeText : nullptr;
}

ReplayDriver::ReplayDriver(const Recording& recording) : recording(recording) {}

void ReplayDriver::readViewerKeys() {
    bool pressed[3];
    for (int i = 0; i < 3; ++i) {
        bool down = KeyTable[VIEWER_KEYS[i]] == 1;
        pressed[i] = (down && !keysDown[i]) || keyPressedSinceStep(VIEWER_KEYS[i]);
        keysDown[i] = down;
    }
    if (pressed[0] && speedFactor < MAX_SPEED)
        speedFactor *= 2;
    if (pressed[1] && speedFactor > 1)
        speedFactor /= 2;
    if (pressed[2])
        pausedNow = !pausedNow;
}

// False when the recording has a digest for the steps played and the state's differs.
bool ReplayDriver::checkDigest() {
    if (nextDigest >= recording.digests.size() || recording.digests[nextDigest].steps != played)
        return true;
    return recording.digests[nextDigest++].digest == matchStateDigest();
}

HRESULT ReplayDriver::runFrame(IDirect3DDevice7* device) {
    if (!started) {
        started = true;
        startedAt = timeGetTime();
        crt::srand(recording.seed);
        setMatchLength(static_cast<int>(recording.matchLength));
        if (setUpDigest() != recording.startDigest) {
            startParted = true;
            std::fprintf(stderr, "duel: the match set-up differs from the recording's\n");
        }
    }
    readViewerKeys();
    if (hasParted() || pausedNow)
        return S_OK;
    if (played >= recording.steps.size()) {
        PostQuitMessage(0);
        return S_OK;
    }
    for (int i = 0; i < speedFactor && played < recording.steps.size(); ++i) {
        HRESULT result = advanceMatch(device, recording.steps[played]);
        ++played;
        if (!checkDigest()) {
            parted = played;
            std::fprintf(stderr, "duel: the replay parts from the recording at step %u\n", parted);
            return result;
        }
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

const char* ReplayDriver::notice() {
    if (startParted)
        std::snprintf(noticeText, sizeof noticeText, "%s",
                      tr("Z\xe1znam nesouhlas\xed s hrou: jin\xfd za\xe8\xe1tek z\xe1pasu"));
    else if (parted)
        std::snprintf(noticeText, sizeof noticeText,
                      tr("Z\xe1znam nesouhlas\xed s hrou od kroku %u"), parted);
    else if (recording.endMissing && timeGetTime() - startedAt < RECORDING_NOTICE_MS)
        std::snprintf(noticeText, sizeof noticeText,
                      tr("Z\xe1znam je ne\xfapln\xfd: p\xf8\x65hraje se jeho %zu krok\xf9"),
                      recording.steps.size());
    else if (pausedNow)
        std::snprintf(noticeText, sizeof noticeText, "%s", tr("P\xf8\x65hr\xe1v\xe1n\xed: pauza"));
    else if (speedFactor > 1)
        std::snprintf(noticeText, sizeof noticeText, tr("P\xf8\x65hr\xe1v\xe1n\xed \xd7%d"),
                      speedFactor);
    else
        return nullptr;
    return noticeText;
}
