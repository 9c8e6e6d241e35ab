/*
 * Replaces a world's sounds with static buffers that note their slot number on Play and Stop. The
 * two lists are shared by the whole test program, so a test clears them before it counts, and two
 * filled worlds write to the same ones.
 */
#include "tests/support/recording_sound.h"

#include "game/game_world.h"

namespace {

struct RecordingSoundBuffer : IDirectSoundBuffer {
    int index = 0;
    // Play leaves this alone, so GetStatus answers 0 even for a sound just played.
    DWORD status = 0;

    // The count is constant because the buffers are static: releasing one frees nothing, and a
    // world can be filled twice.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetStatus(DWORD* out) override {
        *out = status;
        return S_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return S_OK; }
    HRESULT SetFormat(const WAVEFORMATEX*) override { return S_OK; }
    HRESULT Play(DWORD, DWORD, DWORD) override {
        playedSounds().push_back(index);
        return S_OK;
    }
    HRESULT Stop() override {
        stoppedSounds().push_back(index);
        return S_OK;
    }
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return E_NOTIMPL; }
    HRESULT SetVolume(LONG) override { return S_OK; }
};

RecordingSoundBuffer buffers[WORLD_SOUND_SLOTS];

} // namespace

std::vector<int>& playedSounds() {
    static std::vector<int> sounds;
    return sounds;
}

std::vector<int>& stoppedSounds() {
    static std::vector<int> sounds;
    return sounds;
}

void fillWithRecordingSounds(GameWorld& world) {
    for (int n = 0; n < WORLD_SOUND_SLOTS; ++n) {
        if (world.sounds[n])
            world.sounds[n]->Release();
        buffers[n].index = n;
        world.sounds[n] = &buffers[n];
    }
}
