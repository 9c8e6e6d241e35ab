/*
 * Packs float samples into a complete WAV file in memory: a 44-byte header, then the samples as
 * 16-bit integers.
 */
#include "wav_file.h"

#include <algorithm>
#include <cmath>

Bytes encodeWav(const std::vector<float>& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    Bytes out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // This size leaves out the first 8 bytes of the file: 44 - 8 = 36.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, SAMPLE_RATE);
    put32(out, SAMPLE_RATE * 2); // bytes per second
    put16(out, 2);               // bytes per sample frame
    put16(out, 16);              // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : samples) {
        // Clamping before scaling keeps v within 32767 either way, so the narrowing cast cannot
        // wrap.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}
