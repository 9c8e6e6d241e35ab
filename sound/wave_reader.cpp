/*
 * Walks a RIFF file chunk by chunk: open checks the header, copies the format into a malloc block
 * and then lets rewind find the samples. From there read hands out bytes and lowers
 * dataChunk.cksize, which therefore means the bytes still left, not the chunk's full size. The
 * reader owns both the file handle and the format block, and read, rewind and fileHoldsData need a
 * successful open first.
 */
#include "sound/wave_reader.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr FOURCC RIFF_ID = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC WAVE_ID = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC FMT_ID = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC DATA_ID = mmioFOURCC('d', 'a', 't', 'a');

// The fields of WAVEFORMATEX before cbSize, as every "fmt " chunk starts.
constexpr LONG STORED_FORMAT_BYTES = 16;

// Reads the "RIFF" chunk of form "WAVE" and its format; the format block is the caller's.
HRESULT readHeader(HMMIO file, LONG fileSize, MMCKINFO* riffChunk, WAVEFORMATEX** format) {
    *format = nullptr;
    if (mmioDescend(file, riffChunk, nullptr, 0) != MMSYSERR_NOERROR ||
        riffChunk->ckid != RIFF_ID || riffChunk->fccType != WAVE_ID)
        return E_FAIL;
    MMCKINFO formatChunk = {};
    formatChunk.ckid = FMT_ID;
    if (mmioDescend(file, &formatChunk, riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR ||
        formatChunk.cksize < (DWORD)STORED_FORMAT_BYTES)
        return E_FAIL;
    WAVEFORMATEX stored = {};
    if (mmioRead(file, reinterpret_cast<HPSTR>(&stored), STORED_FORMAT_BYTES) !=
        STORED_FORMAT_BYTES)
        return E_FAIL;
    // Stays 0 for PCM, whose format chunk need not store an extra size.
    WORD extraBytes = 0;
    if (stored.wFormatTag != WAVE_FORMAT_PCM) {
        if (mmioRead(file, reinterpret_cast<HPSTR>(&extraBytes), sizeof extraBytes) !=
            sizeof extraBytes)
            return E_FAIL;
        // Extra bytes the file cannot hold would make the read below come up short.
        if (extraBytes > fileSize - mmioSeek(file, 0, SEEK_CUR))
            return E_FAIL;
    }
    // One block holds the structure and the extra bytes right behind it, so a single free releases
    // both.
    auto* block = static_cast<WAVEFORMATEX*>(malloc(sizeof(WAVEFORMATEX) + extraBytes));
    if (!block)
        return E_FAIL;
    memcpy(block, &stored, STORED_FORMAT_BYTES);
    block->cbSize = extraBytes;
    if (extraBytes > 0 &&
        mmioRead(file, reinterpret_cast<HPSTR>(block + 1), extraBytes) != extraBytes) {
        free(block);
        return E_FAIL;
    }
    if (mmioAscend(file, &formatChunk, 0) != MMSYSERR_NOERROR) {
        free(block);
        return E_FAIL;
    }
    *format = block;
    return S_OK;
}

} // namespace

WaveReader::~WaveReader() {
    close();
    free(format);
}

HRESULT WaveReader::open(const char* fileName) {
    // A reader can be opened again: the old format and file go first, and a header failure leaves
    // both null.
    free(format);
    format = nullptr;
    close();
    HMMIO opened = mmioOpenA(fileName, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (!opened)
        return E_FAIL;
    fileSize = mmioSeek(opened, 0, SEEK_END);
    HRESULT result = E_FAIL;
    if (fileSize >= 0 && mmioSeek(opened, 0, SEEK_SET) == 0)
        result = readHeader(opened, fileSize, &riffChunk, &format);
    if (FAILED(result)) {
        mmioClose(opened, 0);
        return result;
    }
    file = opened;
    // If no "data" chunk is found, the file and format stay with the reader until the next open or
    // the destructor.
    return rewind();
}

HRESULT WaveReader::rewind() {
    // A RIFF chunk's data begins with its four-byte form type; the subchunks follow it, so data
    // offset 8 means seeking to 12.
    if (mmioSeek(file, (LONG)(riffChunk.dwDataOffset + 4), SEEK_SET) == -1)
        return E_FAIL;
    dataChunk.ckid = DATA_ID;
    if (mmioDescend(file, &dataChunk, &riffChunk, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return E_FAIL;
    return S_OK;
}

HRESULT WaveReader::read(UINT count, BYTE* destination, UINT* countRead) {
    *countRead = 0;
    MMIOINFO info;
    if (mmioGetInfo(file, &info, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    UINT n = count < dataChunk.cksize ? count : dataChunk.cksize;
    // With 1000 bytes left, reads of 600 return 600, then 400, then 0.
    dataChunk.cksize -= n;
    for (UINT i = 0; i < n; ++i) {
        if (info.pchNext == info.pchEndRead) {
            // An advance that succeeds but brings no new bytes means the end of the file.
            if (mmioAdvance(file, &info, MMIO_READ) != MMSYSERR_NOERROR ||
                info.pchNext == info.pchEndRead)
                return E_FAIL;
        }
        destination[i] = (BYTE)*info.pchNext++;
    }
    // Hands the moved buffer pointer back, so the next read continues after the bytes copied here.
    if (mmioSetInfo(file, &info, 0) != MMSYSERR_NOERROR)
        return E_FAIL;
    *countRead = n;
    return S_OK;
}

void WaveReader::close() {
    if (file)
        mmioClose(file, 0);
    file = nullptr;
}

bool WaveReader::fileHoldsData() {
    LONG position = mmioSeek(file, 0, SEEK_CUR);
    // Added in 64 bits: in 32 bits, position 44 plus a size of 0xFFFFFFFF would wrap to 43 and
    // pass.
    return position >= 0 && (long long)position + dataChunk.cksize <= fileSize;
}
