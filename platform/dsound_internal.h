// Inside the layer: what the tests' seam reaches in DirectSound.
#pragma once

#include "platform/dsound.h"
#include "platform/testing_sound.h"

// While set, DirectSoundCreate asks OpenAL for a device that no backend offers.
void setAudioDeviceOpenFails(bool fail);
// Whether this process has asked OpenAL for a device (it reads its configuration then).
bool audioDeviceWasRequested();
// The play position in bytes of a secondary buffer made by this layer; false otherwise.
bool soundBufferPosition(IDirectSoundBuffer* buffer, DWORD* position);
// The devices and secondary buffers open at this moment.
testing_sound::HeldSound heldSoundObjects();
