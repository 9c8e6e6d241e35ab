// DirectSound start and stop, and WAV files loaded into static sound buffers.
#pragma once

#include "platform/dsound.h"

HRESULT startSound(HWND window, IDirectSound** directSound);
HRESULT loadWaveBuffer(HWND window, const char* fileName, IDirectSoundBuffer** slot,
                       IDirectSound* directSound);
HRESULT stopSound(IDirectSound** directSound);
