// Multimedia file services: buffered RIFF file reading, and the wave format record.
#pragma once

#include "platform/win32_types.h"

typedef DWORD FOURCC;
typedef UINT MMRESULT;
typedef char* HPSTR;

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return (FOURCC)(BYTE)a | ((FOURCC)(BYTE)b << 8) | ((FOURCC)(BYTE)c << 16) |
           ((FOURCC)(BYTE)d << 24);
}

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

#define WAVE_FORMAT_PCM 1
