// The master volume the settings choose, 0 to 100 percent of the sounds' own levels, over every
// sound the game plays: the primary buffer's volume.
#pragma once

#include "platform/dsound.h"

// Takes effect at once on the sound started last (startSound) and on every one started later.
void setMasterVolume(int percent);
int masterVolume();
// The percentage in hundredths of a decibel: 100 is 0, 0 is silence, half is about -6 dB.
LONG volumeOfPercent(int percent);
// Sets the primary buffer's volume of this DirectSound object to the master volume.
HRESULT applyMasterVolume(IDirectSound* directSound);
// The object is going: later changes of the master volume no longer reach it.
void forgetMasterVolumeOutput(IDirectSound* directSound);
