// The sound layer's own mix, taken into memory instead of going to a sound card: for writing
// the sound of a match into a file faster than it plays.
#pragma once

#include <cstdint>

namespace sound_mix {

// Stereo 16-bit frames of the mix, interleaved.
constexpr unsigned CHANNELS = 2;

// From now on the audio device the sound layer opens is a device of OpenAL Soft that mixes
// into memory at rate frames a second, and only as much as render() asks for. False when the
// library cannot do that.
bool mixIntoMemory(unsigned rate);
// The next frames of the open device's mix into out (frames * CHANNELS samples); false when
// no such device is open.
bool render(int16_t* out, unsigned frames);

} // namespace sound_mix
