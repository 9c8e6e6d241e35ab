// Multimedia file services: buffered RIFF file reading, and the wave format record.
#pragma once

#include <cstdio> // SEEK_SET, SEEK_CUR, SEEK_END for mmioSeek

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

// A chunk of a RIFF file. dwDataOffset is the file offset of the chunk's data (for "RIFF" and
// "LIST" chunks, of the form or list type).
struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};

// The state of an open file's I/O buffer, for direct access: the bytes from pchNext up to
// pchEndRead are the file's bytes from offset lBufOffset + (pchNext - pchBuffer) on.
struct MMIOINFO {
    DWORD dwFlags;
    UINT wErrorRet;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    HMMIO hmmio;
};

#define MMIO_READ 0x00000000u
#define MMIO_WRITE 0x00000001u
#define MMIO_READWRITE 0x00000002u
#define MMIO_ALLOCBUF 0x00010000u
#define MMIO_FINDCHUNK 0x0010u
#define MMIO_FINDRIFF 0x0020u
#define MMIO_FINDLIST 0x0040u

#define MMSYSERR_NOERROR 0
#define MMSYSERR_INVALPARAM 11
#define MMIOERR_FILENOTFOUND 257
#define MMIOERR_OUTOFMEMORY 258
#define MMIOERR_CANNOTOPEN 259
#define MMIOERR_CANNOTREAD 261
#define MMIOERR_CANNOTWRITE 262
#define MMIOERR_CANNOTSEEK 263
#define MMIOERR_CHUNKNOTFOUND 265
#define MMIOERR_UNBUFFERED 266

// Opens a regular file for reading (MMIO_READ; with MMIO_ALLOCBUF, an I/O buffer of 8 KiB or
// of info->cchBuffer bytes). Windows-style names are accepted. Null when it cannot be opened;
// info->wErrorRet then says why.
HMMIO WINAPI mmioOpenA(LPCSTR fileName, MMIOINFO* info, DWORD flags);
MMRESULT WINAPI mmioClose(HMMIO file, UINT flags);
// The number of bytes read (0 at the end of the file), or -1.
LONG WINAPI mmioRead(HMMIO file, HPSTR destination, LONG count);
// The new offset from the start of the file, or -1.
LONG WINAPI mmioSeek(HMMIO file, LONG offset, int origin);
// Reads the chunk header at the current position and enters the chunk; with a find flag,
// skips other chunks until one with chunk->ckid (and chunk->fccType) is found. Within
// parent, a chunk must end inside the parent's data.
MMRESULT WINAPI mmioDescend(HMMIO file, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags);
// Moves to the end of the chunk, past its pad byte.
MMRESULT WINAPI mmioAscend(HMMIO file, MMCKINFO* chunk, UINT flags);
MMRESULT WINAPI mmioGetInfo(HMMIO file, MMIOINFO* info, UINT flags);
// Takes back pchNext after direct access to the buffer.
MMRESULT WINAPI mmioSetInfo(HMMIO file, const MMIOINFO* info, UINT flags);
// Takes back pchNext, then refills the buffer with the bytes behind it (MMIO_READ); at the
// end of the file the buffer stays empty (pchNext == pchEndRead) and the call succeeds.
MMRESULT WINAPI mmioAdvance(HMMIO file, MMIOINFO* info, UINT flags);
