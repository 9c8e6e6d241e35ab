// Tests only: audio output recorded to a wave file, a missing audio device, and a sound
// buffer's play position.
#pragma once

#include <string>
#include <vector>

#include "platform/dsound.h"

namespace testing_sound {

// Sends the audio device of this process to OpenAL Soft's wave-file writer: a configuration
// file (path + ".conf") selects it and ALSOFT_CONF points to it. The writer paces itself in
// real time and the file is complete once the device closes (the last DirectSound object and
// buffer released); every opening of the device starts the file anew. OpenAL reads its
// configuration once per process, so this must come before the first device opens: false
// when that has already happened or the configuration cannot be written.
bool recordOutputTo(const std::string& path);

// While set, DirectSoundCreate finds no audio device (as on a machine without a sound card).
void makeDeviceOpenFail(bool fail);

// What the device wrote: interleaved samples scaled to -1..1.
struct RecordedOutput {
    bool valid = false;
    unsigned rate = 0;
    unsigned channels = 0;
    std::vector<float> samples;
};
RecordedOutput readRecordedOutput(const std::string& path);

// The position the buffer plays from in bytes (while stopped, where Play starts); false for
// a buffer this layer did not make or a primary buffer.
bool playPosition(IDirectSoundBuffer* buffer, DWORD* position);

// What the sound layer holds at this moment: open audio devices (each DirectSound object and the
// buffers made through it share one) and secondary buffers.
struct HeldSound {
    int devices = 0;
    int buffers = 0;
};
HeldSound heldSound();

} // namespace testing_sound
