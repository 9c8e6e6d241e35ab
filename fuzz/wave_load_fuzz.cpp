// WAV files into static sound buffers: the multimedia file services, the WAVE reader and
// DirectSound on OpenAL Soft's null output. Any file gives a result and no fault.
#include <cstdlib>

#include "fuzz/input_file.h"
#include "sound/wave_sound.h"

namespace {

IDirectSound* directSound = nullptr;

void stopOutput() {
    stopSound(&directSound);
}

// DirectSound only keeps the window; any handle stands for one.
HWND window() {
    return reinterpret_cast<HWND>(uintptr_t{0x1000});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // No audio hardware is needed: OpenAL Soft mixes into nothing.
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (FAILED(startSound(window(), &directSound)))
        std::abort();
    std::atexit(stopOutput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static InputFile file(".wav");
    IDirectSoundBuffer* slot = nullptr;
    HRESULT result = loadWaveBuffer(window(), file.write(data, size), &slot, directSound);
    // A failed load either leaves the slot empty or holds the buffer made before the failure.
    if (result == S_OK && !slot)
        std::abort();
    if (slot)
        slot->Release();
    return 0;
}
