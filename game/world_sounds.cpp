/*
 * Starts DirectSound, loads one buffer for each world sound slot and plays them by slot number. A
 * request for a slot out of range, without a buffer or refused by the gate counts as success and
 * plays nothing.
 */
#include "game/game_world.h"
#include "platform/win32.h"
#include "sound/wave_sound.h"

namespace {

// The position is the slot number given to playSound, so the order matters.
constexpr const char* SOUND_FILES[WORLD_SOUND_SLOTS] = {
    "SOUNDS\\ZVUK2.WAV",   "SOUNDS\\VYBUCH.WAV", "SOUNDS\\ZVUK3.WAV",
    "SOUNDS\\ROZJEZD.WAV", "SOUNDS\\BRZDA.WAV",  "SOUNDS\\ZASAH2.WAV",
};

struct StartFailure {
    HRESULT result;
    const char* text;
};

constexpr StartFailure START_FAILURES[] = {
    {DSERR_ALLOCATED, "f"},
    {DSERR_INVALIDPARAM, "ff"},
    {DSERR_UNINITIALIZED, "fff"},
    {DSERR_UNSUPPORTED, "ffff"},
};

} // namespace

// When set, it is asked before a sound plays; the behaviour digest uses it to run its script
// silently.
bool (*soundGate)(int sound) = nullptr;

void GameWorld::loadSounds() {
    HRESULT result = startSound(window, &directSound);
    for (const StartFailure& failure : START_FAILURES)
        if (result == failure.result)
            MessageBoxA(nullptr, failure.text, "dhgfdh", MB_OK);
    for (int slot = 0; slot < WORLD_SOUND_SLOTS; ++slot)
        loadWaveBuffer(window, SOUND_FILES[slot], &sounds[slot], directSound);
}

// A sound that is still playing starts again from the beginning instead of overlapping itself.
HRESULT GameWorld::playSound(int n) {
    if (n < 0 || n >= WORLD_SOUND_SLOTS || !sounds[n] || (soundGate && !soundGate(n)))
        return S_OK;
    DWORD status = 0;
    sounds[n]->GetStatus(&status);
    // Play on a buffer that is already playing would just let it run on, so it is rewound first.
    if (status == DSBSTATUS_PLAYING)
        sounds[n]->SetCurrentPosition(0);
    return sounds[n]->Play(0, 0, 0);
}
