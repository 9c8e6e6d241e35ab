// DirectSound subset: the device object and static sound buffers; COM start and stop.
#pragma once

#include "platform/mmio.h"

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSSCL_NORMAL 0x00000001u
#define DSSCL_PRIORITY 0x00000002u
#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_LOOPING 0x00000004u
#define DSBPLAY_LOOPING 0x00000001u

// Buffer volumes in hundredths of a decibel: 0 is the sound as recorded, -10000 silence.
#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0

#define DS_OK S_OK
#define DSERR_OUTOFMEMORY E_OUTOFMEMORY
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_ALLOCATED ((HRESULT)0x8878000A)
#define DSERR_INVALIDCALL ((HRESULT)0x88780032)
#define DSERR_PRIOLEVELNEEDED ((HRESULT)0x88780046)
#define DSERR_BADFORMAT ((HRESULT)0x88780064)
#define DSERR_NODRIVER ((HRESULT)0x88780078)
#define DSERR_UNINITIALIZED ((HRESULT)0x887800AA)

struct IDirectSoundBuffer : IUnknown {
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                         DWORD* bytes2, DWORD flags) = 0;
    virtual HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) = 0;
    // The primary buffer's volume is the whole output's.
    virtual HRESULT SetVolume(LONG volume) = 0;
};

struct IDirectSound : IUnknown {
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                                      IUnknown* outer) = 0;
};

// The default device when guid is null; DSERR_NODRIVER when no audio device opens.
HRESULT WINAPI DirectSoundCreate(GUID* guid, IDirectSound** directSound, IUnknown* outer);

// S_FALSE when the thread is already initialised.
HRESULT WINAPI CoInitialize(LPVOID reserved);
void WINAPI CoUninitialize();
