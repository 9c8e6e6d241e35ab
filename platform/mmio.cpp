// Multimedia file services on stdio: a read-only file with an optional I/O buffer, RIFF chunk
// navigation, and direct access to the buffer.
#include "platform/mmio.h"

#include <climits>
#include <cstring>
#include <new>
#include <unistd.h>
#include <vector>

#include "platform/file_search.h"

namespace {

constexpr LONG DEFAULT_BUFFER_BYTES = 8192;
constexpr LONG LARGEST_BUFFER_BYTES = 1 << 20;
constexpr FOURCC RIFF_ID = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC LIST_ID = mmioFOURCC('L', 'I', 'S', 'T');

// An open file. Without a buffer, pchBuffer, pchNext and pchEndRead are all null and
// lBufOffset is the current position.
struct MmioFile {
    // Owned by this record: mmioClose closes it before deleting the record.
    FILE* stream = nullptr;
    // Sized once in mmioOpenA and not resized later, because the pointers in info point into it.
    // Empty means the file is unbuffered.
    std::vector<char> buffer;
    MMIOINFO info = {};
};

MmioFile* fileOf(HMMIO handle) {
    return reinterpret_cast<MmioFile*>(handle);
}

// Without a buffer both pointers are null and their difference is 0. With lBufOffset 8192 and
// pchNext 100 bytes into the buffer, the position is 8292.
long long positionOf(const MmioFile& file) {
    return (long long)file.info.lBufOffset + (file.info.pchNext - file.info.pchBuffer);
}

long long bufferedBytes(const MmioFile& file) {
    return file.info.pchEndRead - file.info.pchBuffer;
}

// lDiskOffset records where the stream stands, so sequential reads need no fseek, and mmioSeek can
// leave the stream alone until bytes are wanted.
bool moveStreamTo(MmioFile& file, long long offset) {
    if (file.info.lDiskOffset == offset)
        return true;
    if (fseek(file.stream, (long)offset, SEEK_SET) != 0)
        return false;
    file.info.lDiskOffset = (LONG)offset;
    return true;
}

// Refills the buffer with the file's bytes from offset on; an empty buffer at the end.
bool fillBuffer(MmioFile& file, long long offset) {
    if (!moveStreamTo(file, offset))
        return false;
    size_t count = fread(file.buffer.data(), 1, file.buffer.size(), file.stream);
    // The error flag of a stdio stream stays set until it is cleared, and would make a later good
    // read look failed.
    if (ferror(file.stream)) {
        clearerr(file.stream);
        return false;
    }
    // The offsets and pointers change together, after the read. With offset 8192 and 100 bytes
    // read, the buffer starts at 8192 and the stream stands at 8292; with none read, pchNext
    // equals pchEndRead, which mmioRead takes as the end of the file.
    file.info.lBufOffset = (LONG)offset;
    file.info.lDiskOffset = (LONG)(offset + (long long)count);
    file.info.pchNext = file.info.pchBuffer;
    file.info.pchEndRead = file.info.pchBuffer + count;
    return true;
}

// Reads straight into the caller's memory from lBufOffset, where mmioSeek has recorded its target.
// Near the end of the file the result is smaller than count.
LONG readUnbuffered(MmioFile& file, HPSTR destination, LONG count) {
    if (!moveStreamTo(file, file.info.lBufOffset))
        return -1;
    size_t got = fread(destination, 1, (size_t)count, file.stream);
    if (ferror(file.stream)) {
        clearerr(file.stream);
        return -1;
    }
    file.info.lBufOffset += (LONG)got;
    file.info.lDiskOffset = file.info.lBufOffset;
    return (LONG)got;
}

// pchEndRead itself is accepted, since a caller that has used up the buffer stands there. In an
// unbuffered file only null passes.
bool pointsIntoBuffer(const MmioFile& file, HPSTR next) {
    return next >= file.info.pchBuffer && next <= file.info.pchEndRead;
}

// Opens a regular file only: a FIFO or device under a game file's name would block.
FILE* openRegularFile(const char* name, UINT* error) {
    FileOpenFailure failure = FileOpenFailure::NONE;
    int fd = openGameFile(name, &failure);
    FILE* stream = fd < 0 ? nullptr : fdopen(fd, "rb");
    // A failed fdopen does not take over the descriptor, so it has to be closed here.
    if (fd >= 0 && !stream)
        close(fd);
    if (!stream)
        *error = failure == FileOpenFailure::MISSING ? MMIOERR_FILENOTFOUND : MMIOERR_CANNOTOPEN;
    return stream;
}

HMMIO failOpen(MMIOINFO* info, UINT error) {
    if (info)
        info->wErrorRet = error;
    return nullptr;
}

// A little-endian 32-bit word: a chunk id, size or form type.
bool readWord(MmioFile& file, DWORD* value) {
    // Reading through mmioRead lets a word straddle two buffer fills and works without a buffer
    // too. Fewer than four bytes left is a failure.
    BYTE bytes[4];
    if (mmioRead(reinterpret_cast<HMMIO>(&file), reinterpret_cast<HPSTR>(bytes), 4) != 4)
        return false;
    *value = mmioFOURCC(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

} // namespace

HMMIO WINAPI mmioOpenA(LPCSTR fileName, MMIOINFO* info, DWORD flags) {
    // MMIO_READ is 0, so once MMIO_ALLOCBUF is masked off, a single other flag bit refuses the
    // call, the write modes included.
    if (!fileName || (flags & ~MMIO_ALLOCBUF) != MMIO_READ)
        return failOpen(info, MMIOERR_CANNOTOPEN);
    LONG bufferBytes = DEFAULT_BUFFER_BYTES;
    if (info) {
        // A buffer supplied by the caller is refused; only its size can be chosen, and 0 keeps the
        // default.
        if (info->pchBuffer || info->cchBuffer < 0 || info->cchBuffer > LARGEST_BUFFER_BYTES)
            return failOpen(info, MMSYSERR_INVALPARAM);
        if (info->cchBuffer > 0)
            bufferBytes = info->cchBuffer;
    }
    UINT error = 0;
    FILE* stream = openRegularFile(fileName, &error);
    if (!stream)
        return failOpen(info, error);

    MmioFile* file = new (std::nothrow) MmioFile;
    if (file && (flags & MMIO_ALLOCBUF)) {
        // A failed allocation ends as a null file, like a failed new, so one branch below closes
        // the stream for both.
        try {
            file->buffer.resize((size_t)bufferBytes);
        } catch (const std::bad_alloc&) {
            delete file;
            file = nullptr;
        }
    }
    if (!file) {
        fclose(stream);
        return failOpen(info, MMIOERR_OUTOFMEMORY);
    }
    file->stream = stream;
    // data() of an empty vector need not be null, but a null pchBuffer is what marks a file
    // without a buffer.
    HPSTR start = file->buffer.empty() ? nullptr : file->buffer.data();
    file->info.dwFlags = flags;
    file->info.cchBuffer = (LONG)file->buffer.size();
    file->info.pchBuffer = start;
    // pchNext equal to pchEndRead means nothing is buffered yet, so the first read fills from
    // offset 0.
    file->info.pchNext = start;
    file->info.pchEndRead = start;
    file->info.pchEndWrite = start ? start + file->buffer.size() : nullptr;
    file->info.hmmio = reinterpret_cast<HMMIO>(file);
    if (info)
        info->wErrorRet = MMSYSERR_NOERROR;
    return file->info.hmmio;
}

// The handle ends here, and so do the buffer pointers that mmioGetInfo handed out.
MMRESULT WINAPI mmioClose(HMMIO handle, UINT) {
    MmioFile* file = fileOf(handle);
    if (!file)
        return MMSYSERR_INVALPARAM;
    fclose(file->stream);
    delete file;
    return MMSYSERR_NOERROR;
}

// Alternates between copying what is buffered and refilling. A read of 10000 bytes from the start
// of a long file with the default buffer copies 8192 bytes, refills at offset 8192 and copies 1808
// more.
LONG WINAPI mmioRead(HMMIO handle, HPSTR destination, LONG count) {
    MmioFile* file = fileOf(handle);
    if (!file || count < 0 || (count > 0 && !destination))
        return -1;
    if (file->buffer.empty())
        return readUnbuffered(*file, destination, count);
    LONG done = 0;
    while (done < count) {
        if (file->info.pchNext == file->info.pchEndRead) {
            if (!fillBuffer(*file, positionOf(*file)))
                return -1;
            // Still empty after a refill means the end of the file: the bytes copied so far are
            // the result.
            if (file->info.pchNext == file->info.pchEndRead)
                break;
        }
        LONG part = (LONG)(file->info.pchEndRead - file->info.pchNext);
        if (part > count - done)
            part = count - done;
        memcpy(destination + done, file->info.pchNext, (size_t)part);
        file->info.pchNext += part;
        done += part;
    }
    return done;
}

LONG WINAPI mmioSeek(HMMIO handle, LONG offset, int origin) {
    MmioFile* file = fileOf(handle);
    if (!file)
        return -1;
    long long base = 0;
    if (origin == SEEK_CUR) {
        base = positionOf(*file);
    } else if (origin == SEEK_END) {
        if (fseek(file->stream, 0, SEEK_END) != 0)
            return -1;
        base = ftell(file->stream);
        // Finding the length has really moved the stream; without this record, moveStreamTo could
        // skip a seek it needs.
        file->info.lDiskOffset = (LONG)base;
    } else if (origin != SEEK_SET) {
        return -1;
    }
    long long target = base + offset;
    if (target < 0 || target > LONG_MAX)
        return -1;
    // A target within the buffered bytes only moves pchNext. The end counts as within: with 8192
    // bytes buffered from offset 8192, targets 8192 to 16384 keep the buffer.
    long long intoBuffer = target - file->info.lBufOffset;
    if (!file->buffer.empty() && intoBuffer >= 0 && intoBuffer <= bufferedBytes(*file)) {
        file->info.pchNext = file->info.pchBuffer + intoBuffer;
    } else {
        // Otherwise the buffer is dropped and the target kept in lBufOffset; the next read moves
        // the stream there. A target behind the end of the file is accepted, and reads there
        // return 0.
        file->info.lBufOffset = (LONG)target;
        file->info.pchNext = file->info.pchBuffer;
        file->info.pchEndRead = file->info.pchBuffer;
    }
    return (LONG)target;
}

MMRESULT WINAPI mmioDescend(HMMIO handle, MMCKINFO* chunk, const MMCKINFO* parent, UINT flags) {
    MmioFile* file = fileOf(handle);
    if (!file || !chunk)
        return MMSYSERR_INVALPARAM;
    // Summed in 64 bits, so a huge cksize cannot wrap round to a small end.
    long long end = parent ? (long long)parent->dwDataOffset + parent->cksize : LLONG_MAX;
    // The search terms are taken from the same record that receives the result.
    FOURCC wantedId = chunk->ckid;
    if (flags & MMIO_FINDRIFF)
        wantedId = RIFF_ID;
    else if (flags & MMIO_FINDLIST)
        wantedId = LIST_ID;
    bool matchId = flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST);
    bool matchType = flags & (MMIO_FINDRIFF | MMIO_FINDLIST);

    for (;;) {
        long long start = positionOf(*file);
        FOURCC id = 0;
        DWORD size = 0;
        // Eight bytes are needed for a header: id, then size. Reaching the parent's end stops the
        // search.
        if (start + 8 > end || !readWord(*file, &id) || !readWord(*file, &size))
            return MMIOERR_CHUNKNOTFOUND;
        long long dataOffset = start + 8;
        long long chunkEnd = dataOffset + size;
        if (chunkEnd > end || dataOffset > LONG_MAX)
            return MMIOERR_CHUNKNOTFOUND;
        FOURCC type = 0;
        // The data of these two starts with a four-byte type. Reading it leaves the position
        // behind the type, while dwDataOffset still points at it.
        if (id == RIFF_ID || id == LIST_ID) {
            if (size < 4 || !readWord(*file, &type))
                return MMIOERR_CHUNKNOTFOUND;
        }
        // Without a find flag both tests pass, so the chunk at the current position is taken
        // whatever it is.
        if ((!matchId || id == wantedId) && (!matchType || type == chunk->fccType)) {
            *chunk = {id, size, type, (DWORD)dataOffset, 0};
            return MMSYSERR_NOERROR;
        }
        // Chunks are padded to an even length that their size does not count: data at 20 with size
        // 5 ends at 25, and the next header is at 26. Each round moves at least 8 bytes on, so the
        // loop ends.
        long long next = chunkEnd + (size & 1);
        if (next > LONG_MAX || mmioSeek(handle, (LONG)next, SEEK_SET) == -1)
            return MMIOERR_CHUNKNOTFOUND;
    }
}

MMRESULT WINAPI mmioAscend(HMMIO handle, MMCKINFO* chunk, UINT) {
    if (!fileOf(handle) || !chunk)
        return MMSYSERR_INVALPARAM;
    // Worked out from the chunk record, so it does not matter how much of the chunk has been read.
    long long end = (long long)chunk->dwDataOffset + chunk->cksize + (chunk->cksize & 1);
    if (end > LONG_MAX || mmioSeek(handle, (LONG)end, SEEK_SET) == -1)
        return MMIOERR_CANNOTSEEK;
    return MMSYSERR_NOERROR;
}

// The copy's pointers refer to the file's own buffer. Moving pchNext in the copy changes nothing
// here until mmioSetInfo or mmioAdvance takes it back.
MMRESULT WINAPI mmioGetInfo(HMMIO handle, MMIOINFO* info, UINT) {
    MmioFile* file = fileOf(handle);
    if (!file || !info)
        return MMSYSERR_INVALPARAM;
    *info = file->info;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mmioSetInfo(HMMIO handle, const MMIOINFO* info, UINT) {
    MmioFile* file = fileOf(handle);
    if (!file || !info || !pointsIntoBuffer(*file, info->pchNext))
        return MMSYSERR_INVALPARAM;
    // Only pchNext is taken; changes to the other fields are ignored, which keeps offsets and
    // buffer bounds consistent.
    file->info.pchNext = info->pchNext;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mmioAdvance(HMMIO handle, MMIOINFO* info, UINT flags) {
    MmioFile* file = fileOf(handle);
    if (!file)
        return MMSYSERR_INVALPARAM;
    if (file->buffer.empty())
        return MMIOERR_UNBUFFERED;
    if (flags & (MMIO_WRITE | MMIO_READWRITE))
        return MMIOERR_CANNOTWRITE;
    if (info) {
        if (!pointsIntoBuffer(*file, info->pchNext))
            return MMSYSERR_INVALPARAM;
        file->info.pchNext = info->pchNext;
    }
    // The refill starts behind the last buffered byte, not at pchNext, so bytes left unread are
    // skipped. After a seek that dropped the buffer, bufferedBytes is 0 and the refill starts at
    // the seek's target.
    if (!fillBuffer(*file, file->info.lBufOffset + bufferedBytes(*file)))
        return MMIOERR_CANNOTREAD;
    if (info)
        *info = file->info;
    return MMSYSERR_NOERROR;
}
