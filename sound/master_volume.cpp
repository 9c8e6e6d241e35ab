/*
 * Stores the chosen percentage and the output started last, so a change reaches a running output
 * at once and a later start picks up the stored value.
 */
#include "sound/master_volume.h"

#include <algorithm>
#include <cmath>

namespace {

int percentNow = 100;
// Borrowed without AddRef, so forgetMasterVolumeOutput has to run before the object is released.
IDirectSound* lastStarted = nullptr;

} // namespace

LONG volumeOfPercent(int percent) {
    percent = std::clamp(percent, 0, 100);
    // The logarithm of zero has no finite value, so silence is answered first.
    if (percent == 0)
        return DSBVOLUME_MIN;
    // For example 50 gives 2000 * log10(0.5), about -602.
    return std::max<LONG>(DSBVOLUME_MIN, LONG(std::lround(2000.0 * std::log10(percent / 100.0))));
}

int masterVolume() {
    return percentNow;
}

HRESULT applyMasterVolume(IDirectSound* directSound) {
    lastStarted = directSound;
    if (!directSound)
        return DSERR_UNINITIALIZED;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    HRESULT result = directSound->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(result))
        return result;
    result = primary->SetVolume(volumeOfPercent(percentNow));
    primary->Release();
    return result;
}

void setMasterVolume(int percent) {
    percentNow = std::clamp(percent, 0, 100);
    if (lastStarted)
        applyMasterVolume(lastStarted);
}

void forgetMasterVolumeOutput(IDirectSound* directSound) {
    if (lastStarted == directSound)
        lastStarted = nullptr;
}
