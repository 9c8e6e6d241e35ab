// Inside the layer: the sample formats a secondary sound buffer takes, and their conversion
// to what OpenAL plays at full level (stereo, 8 or 16 bits).
#pragma once

#include <cstddef>

#include "platform/mmio.h"

enum class SampleType { UNSIGNED_8, SIGNED_16, SIGNED_24, SIGNED_32, FLOAT_32 };

struct SampleLayout {
    SampleType type = SampleType::SIGNED_16;
    WORD channels = 0;
    WORD frameBytes = 0;

    // OpenAL plays mono panned to the centre, lower on each side than DirectSound plays it:
    // every layout but 8- and 16-bit stereo is converted.
    bool playsAsItIs() const {
        return channels == 2 && (type == SampleType::UNSIGNED_8 || type == SampleType::SIGNED_16);
    }
    // 8-bit samples stay 8-bit, all others become 16-bit.
    bool convertsTo8Bit() const { return type == SampleType::UNSIGNED_8; }
};

// Linear PCM of 8, 16, 24 or 32 bits, or 32-bit floats (WAVE_FORMAT_IEEE_FLOAT), one or two
// channels, plain or in the extensible format (cbSize extra bytes follow the record), with a
// consistent block size and byte rate. False for any other format.
bool sampleLayoutOf(const WAVEFORMATEX& format, SampleLayout* layout);

// frames frames of in, as stereo frames of 8 bits (convertsTo8Bit) or 16 bits into out.
void convertToStereo(const BYTE* in, size_t frames, const SampleLayout& layout, BYTE* out);
