/*
 * Decides whether a WAVEFORMATEX describes sound that can be played, and turns such sound into
 * interleaved stereo. sampleLayoutOf resolves the format tag, through the extensible tail if need
 * be, and fills a SampleLayout; convertToStereo then reads frames by that layout. The conversion
 * checks nothing, so it needs a layout from a successful sampleLayoutOf, and room in out for 4
 * bytes a frame, or 2 when convertsTo8Bit() holds.
 */
#include "platform/sample_format.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

constexpr WORD FORMAT_PCM = 1;
constexpr WORD FORMAT_IEEE_FLOAT = 3;
constexpr WORD FORMAT_EXTENSIBLE = 0xFFFE;

// What follows WAVEFORMATEX in the extensible format.
#pragma pack(push, 1)
struct ExtensibleTail {
    WORD validBitsPerSample;
    DWORD channelMask;
    BYTE subFormat[16];
};
#pragma pack(pop)
static_assert(sizeof(ExtensibleTail) == 22);

// The sub-format identifiers: the plain format's tag, then a fixed tail.
constexpr BYTE SUBFORMAT_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr DWORD SPEAKER_FRONT_LEFT_RIGHT = 0x3;
constexpr DWORD SPEAKER_FRONT_CENTER = 0x4;

// *type counts only when the result is true: a float format that is not 32 bits wide has already
// set it.
bool typeOf(WORD tag, WORD bits, SampleType* type) {
    if (tag == FORMAT_IEEE_FLOAT) {
        *type = SampleType::FLOAT_32;
        return bits == 32;
    }
    if (tag != FORMAT_PCM)
        return false;
    switch (bits) {
    case 8:
        *type = SampleType::UNSIGNED_8;
        return true;
    case 16:
        *type = SampleType::SIGNED_16;
        return true;
    case 24:
        *type = SampleType::SIGNED_24;
        return true;
    case 32:
        *type = SampleType::SIGNED_32;
        return true;
    default:
        return false;
    }
}

// The plain tag an extensible format stands for; 0 when it is none this layer plays.
WORD extensibleTag(const WAVEFORMATEX& format) {
    // cbSize tells how many bytes follow the header, so it must be checked before the tail is
    // read.
    if (format.cbSize < sizeof(ExtensibleTail))
        return 0;
    ExtensibleTail tail;
    // Copied out, because the tail starts 18 bytes into the format and may not be aligned.
    memcpy(&tail, &format + 1, sizeof tail);
    if (memcmp(tail.subFormat + 2, SUBFORMAT_TAIL, sizeof SUBFORMAT_TAIL) != 0)
        return 0;
    if (tail.validBitsPerSample > format.wBitsPerSample)
        return 0;
    // A mask of 0 names no speakers and is accepted. Channel counts above two are refused later,
    // in sampleLayoutOf.
    DWORD centred = format.nChannels == 1 ? SPEAKER_FRONT_CENTER : SPEAKER_FRONT_LEFT_RIGHT;
    if (tail.channelMask != 0 && tail.channelMask != centred)
        return 0;
    return WORD(tail.subFormat[0] | tail.subFormat[1] << 8);
}

int16_t clampedFloat(const BYTE* in) {
    float value;
    memcpy(&value, in, sizeof value);
    // Written as a negation so that NaN, for which comparisons are false, lands here as well as
    // values down from -1.
    if (!(value > -1.0f))
        return value < 0 ? -32767 : 0; // NaN is silence
    if (value > 1.0f)
        return 32767;
    return int16_t(std::lround(value * 32767.0f));
}

// Wider integer samples keep their top two bytes: the 24-bit bytes 0x56, 0x34, 0x12 give 0x1234.
int16_t sixteenBitOf(const BYTE* in, SampleType type) {
    switch (type) {
    case SampleType::SIGNED_16:
        return int16_t(in[0] | in[1] << 8);
    case SampleType::SIGNED_24:
        return int16_t(in[1] | in[2] << 8);
    case SampleType::SIGNED_32:
        return int16_t(in[2] | in[3] << 8);
    case SampleType::FLOAT_32:
        return clampedFloat(in);
    case SampleType::UNSIGNED_8:
        break;
    }
    // Unsigned samples are silent at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    return int16_t((in[0] - 128) << 8);
}

} // namespace

bool sampleLayoutOf(const WAVEFORMATEX& format, SampleLayout* layout) {
    WORD tag = format.wFormatTag == FORMAT_EXTENSIBLE ? extensibleTag(format) : format.wFormatTag;
    SampleType type;
    if (!typeOf(tag, format.wBitsPerSample, &type))
        return false;
    if (format.nChannels != 1 && format.nChannels != 2)
        return false;
    // The derived fields must agree, because convertToStereo steps by the block size. 16-bit
    // stereo at 44100 needs 4 and 176400.
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8 ||
        format.nAvgBytesPerSec != format.nSamplesPerSec * format.nBlockAlign)
        return false;
    *layout = {type, format.nChannels, format.nBlockAlign};
    return true;
}

void convertToStereo(const BYTE* in, size_t frames, const SampleLayout& layout, BYTE* out) {
    const size_t sampleBytes = layout.frameBytes / layout.channels;
    // For mono the offset is 0, so both output channels read the same sample.
    const size_t second = layout.channels == 2 ? sampleBytes : 0;
    for (size_t frame = 0; frame < frames; ++frame, in += layout.frameBytes) {
        if (layout.convertsTo8Bit()) {
            *out++ = in[0];
            *out++ = in[second];
            continue;
        }
        for (const BYTE* sample : {in, in + second}) {
            int16_t value = sixteenBitOf(sample, layout.type);
            *out++ = BYTE(value & 0xFF);
            *out++ = BYTE(uint16_t(value) >> 8);
        }
    }
}
