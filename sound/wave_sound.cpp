#include "sound/wave_sound.h"

#include "sound/master_volume.h"
#include "sound/wave_reader.h"

namespace {

// What loadWaveBuffer gives for a file it cannot open or that is no usable WAVE file.
constexpr HRESULT UNREADABLE_FILE = 1;

// The output mixes 22 050 Hz, 16-bit stereo.
constexpr WAVEFORMATEX PRIMARY_FORMAT = {WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};

} // namespace

HRESULT startSound(HWND window, IDirectSound** directSound) {
    HRESULT result = CoInitialize(nullptr);
    if (result != S_OK)
        return result;
    result = DirectSoundCreate(nullptr, directSound, nullptr);
    if (FAILED(result))
        return result;
    result = (*directSound)->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(result))
        return result;

    DSBUFFERDESC primaryDesc = {};
    primaryDesc.dwSize = sizeof(DSBUFFERDESC);
    primaryDesc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    result = (*directSound)->CreateSoundBuffer(&primaryDesc, &primary, nullptr);
    if (FAILED(result))
        return result;
    WAVEFORMATEX format = PRIMARY_FORMAT;
    result = primary->SetFormat(&format);
    primary->Release();
    if (FAILED(result))
        return result;
    applyMasterVolume(*directSound);
    return S_OK;
}

HRESULT loadWaveBuffer(HWND, const char* fileName, IDirectSoundBuffer** slot,
                       IDirectSound* directSound) {
    if (!slot)
        return E_POINTER;
    // Without DirectSound the slot is left as it is.
    if (!directSound)
        return DSERR_UNINITIALIZED;
    if (*slot) {
        (*slot)->Release();
        *slot = nullptr;
    }

    WaveReader reader;
    if (FAILED(reader.open(fileName)))
        return UNREADABLE_FILE;

    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = reader.dataChunk.cksize;
    desc.lpwfxFormat = reader.format;
    HRESULT result = directSound->CreateSoundBuffer(&desc, slot, nullptr);
    if (FAILED(result))
        return result;

    // A file shorter than its data chunk fails the read below; fail it before locking.
    if (!reader.fileHoldsData())
        return E_FAIL;
    // Read straight into the locked buffer: a long sound is not held a further time on its
    // way there. Locked whole from offset 0, the buffer comes back as one region.
    LPVOID part1 = nullptr;
    LPVOID part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    result = (*slot)->Lock(0, desc.dwBufferBytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (FAILED(result))
        return result;
    UINT countRead = 0;
    result = reader.read(bytes1 < desc.dwBufferBytes ? bytes1 : desc.dwBufferBytes,
                         static_cast<BYTE*>(part1), &countRead);
    // A read cut short is not unlocked: the buffer keeps no half-read samples and plays silence.
    if (FAILED(result))
        return result;
    reader.rewind();
    (*slot)->Unlock(part1, bytes1, nullptr, 0);
    return S_OK;
}

HRESULT stopSound(IDirectSound** directSound) {
    if (directSound && *directSound) {
        forgetMasterVolumeOutput(*directSound);
        (*directSound)->Release();
        *directSound = nullptr;
    }
    CoUninitialize();
    return 0;
}
