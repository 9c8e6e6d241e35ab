// A RIFF WAVE file read through the multimedia file services: its format, and the bytes of
// its "data" chunk.
#pragma once

#include "platform/mmio.h"

class WaveReader {
  public:
    WaveReader() = default;
    WaveReader(const WaveReader&) = delete;
    WaveReader& operator=(const WaveReader&) = delete;
    ~WaveReader();

    // Reads the header and stands at the start of the samples; E_FAIL when the file cannot be
    // opened or is not a usable WAVE file.
    HRESULT open(const char* fileName);
    // Back to the start of the "data" chunk; dataChunk.cksize is the whole data size again.
    HRESULT rewind();
    // Up to count bytes of the data that is left, copied through the file's I/O buffer. E_FAIL
    // (and nothing counted) when the file ends before them.
    HRESULT read(UINT count, BYTE* destination, UINT* countRead);
    void close();

    // Whether the file still holds as many bytes as are left of the "data" chunk.
    bool fileHoldsData();

    // The format as stored in the file: WAVEFORMATEX, then cbSize extra bytes.
    WAVEFORMATEX* format = nullptr;
    HMMIO file = nullptr;
    MMCKINFO dataChunk = {};
    MMCKINFO riffChunk = {};

  private:
    LONG fileSize = 0;
};
