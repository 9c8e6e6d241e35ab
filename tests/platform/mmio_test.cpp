/*
 * Checks the mmio calls for opening, chunk navigation, buffered access and seeking against small
 * files built byte by byte. The string helpers assemble RIFF chunks, well formed or with false
 * sizes, and writeFile puts them on disk under mmio_files, from where each test opens them. The
 * chunk tests descend from a parent into its children and ascend again, so each step depends on
 * the position the last one left. The buffer tests compare direct access through MMIOINFO with
 * ordinary reads and seeks, at two buffer sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/mmio.h"

namespace {

// Lowest byte first whatever the host's own order: 258 becomes 02 01 00 00.
std::string le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = (char)(value >> (8 * i));
    return bytes;
}

// A chunk with the size it declares and its pad byte when that size is odd.
std::string chunk(const std::string& id, const std::string& data) {
    // The size field leaves out the pad byte: "abc" declares 3 but takes 12 bytes in all, 8 of
    // header, 3 of data and 1 of padding.
    std::string bytes = id + le32((uint32_t)data.size()) + data;
    return data.size() % 2 ? bytes + '\0' : bytes;
}

// Writes the given size unchecked and adds no pad byte, for headers that disagree with their data.
std::string chunkDeclaring(const std::string& id, uint32_t size, const std::string& data) {
    return id + le32(size) + data;
}

std::string writeFile(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories("mmio_files/SOUNDS");
    std::string path = "mmio_files/" + name;
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // a caller opens the path. An existing file of that name is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

HMMIO openBuffered(const std::string& path) {
    return mmioOpenA(path.c_str(), nullptr, MMIO_ALLOCBUF | MMIO_READ);
}

// Four characters are read from each argument, so shorter ids have to be filled up with spaces, as
// in "fmt ".
MMCKINFO chunkNamed(const char* id, const char* type = "\0\0\0\0") {
    MMCKINFO info = {};
    info.ckid = mmioFOURCC(id[0], id[1], id[2], id[3]);
    info.fccType = mmioFOURCC(type[0], type[1], type[2], type[3]);
    return info;
}

// The result is as long as what was actually read: shorter than count at the end of the file, and
// empty on an error.
std::string readString(HMMIO file, LONG count) {
    std::string bytes((size_t)count, '\0');
    LONG got = mmioRead(file, bytes.data(), count);
    bytes.resize(got < 0 ? 0 : (size_t)got);
    return bytes;
}

// RIFF "WAVE": an odd-sized chunk with its pad byte, a LIST "INFO" with one entry, "data".
const std::string NESTED_FILE =
    chunk("RIFF", "WAVE" + chunk("odd ", "abc") + chunk("LIST", "INFO" + chunk("ISFT", "duel")) +
                      chunk("data", "1234"));

TEST(MmioOpen, AcceptsWindowsStyleNamesAndReadsFromTheStart) {
    writeFile("SOUNDS/NAME.WAV", NESTED_FILE);
    HMMIO file = mmioOpenA("mmio_files\\SOUNDS\\NAME.WAV", nullptr, MMIO_ALLOCBUF | MMIO_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readString(file, 4), "RIFF");
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
}

TEST(MmioOpen, ReportsWhatCannotBeOpened) {
    writeFile("SOUNDS/NAME.WAV", NESTED_FILE);
    struct Case {
        const char* name;
        DWORD flags;
        UINT error;
    } cases[] = {
        {"mmio_files\\SOUNDS\\MISSING.WAV", MMIO_ALLOCBUF | MMIO_READ, MMIOERR_FILENOTFOUND},
        {"mmio_files\\SOUNDS", MMIO_ALLOCBUF | MMIO_READ, MMIOERR_CANNOTOPEN},
        {"mmio_files\\SOUNDS\\NAME.WAV", MMIO_ALLOCBUF | MMIO_WRITE, MMIOERR_CANNOTOPEN},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an error code left by the case before cannot satisfy the
        // check.
        MMIOINFO info = {};
        EXPECT_EQ(mmioOpenA(c.name, &info, c.flags), nullptr) << c.name;
        EXPECT_EQ(info.wErrorRet, c.error) << c.name;
    }
}

TEST(MmioDescend, EntersChunksFoundByIdAndAscendsPastPadBytes) {
    HMMIO file = openBuffered(writeFile("nested.riff", NESTED_FILE));
    ASSERT_NE(file, nullptr);

    // Entering a RIFF or LIST chunk also passes its form type, so the next descend starts at
    // offset 12, on the first child's header.
    MMCKINFO riff = {};
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, mmioFOURCC('R', 'I', 'F', 'F'));
    EXPECT_EQ(riff.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
    EXPECT_EQ(riff.cksize, NESTED_FILE.size() - 8);
    EXPECT_EQ(riff.dwDataOffset, 8u);

    MMCKINFO odd = {};
    ASSERT_EQ(mmioDescend(file, &odd, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(odd.ckid, mmioFOURCC('o', 'd', 'd', ' '));
    EXPECT_EQ(odd.cksize, 3u);
    EXPECT_EQ(readString(file, 3), "abc");
    // Reading "abc" stops at offset 23, on the pad byte; the ascend has to reach 24, where LIST
    // begins.
    ASSERT_EQ(mmioAscend(file, &odd, 0), MMSYSERR_NOERROR);

    MMCKINFO list = {};
    ASSERT_EQ(mmioDescend(file, &list, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(list.ckid, mmioFOURCC('L', 'I', 'S', 'T'));
    EXPECT_EQ(list.fccType, mmioFOURCC('I', 'N', 'F', 'O'));
    MMCKINFO entry = chunkNamed("ISFT");
    ASSERT_EQ(mmioDescend(file, &entry, &list, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(readString(file, 4), "duel");
    ASSERT_EQ(mmioAscend(file, &entry, 0), MMSYSERR_NOERROR);
    // LIST's data starts at 32 and is 16 bytes long, so this goes to 48, the header of "data".
    ASSERT_EQ(mmioAscend(file, &list, 0), MMSYSERR_NOERROR);

    MMCKINFO data = {};
    ASSERT_EQ(mmioDescend(file, &data, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(data.ckid, mmioFOURCC('d', 'a', 't', 'a'));
    EXPECT_EQ(readString(file, 4), "1234");
    // The last read ended at offset 60, where the RIFF chunk ends too, so there is no further
    // child to enter.
    MMCKINFO after = {};
    EXPECT_EQ(mmioDescend(file, &after, &riff, 0), MMIOERR_CHUNKNOTFOUND);
    mmioClose(file, 0);
}

TEST(MmioDescend, SearchesByIdFormTypeAndListType) {
    HMMIO file = openBuffered(writeFile("nested.riff", NESTED_FILE));
    ASSERT_NE(file, nullptr);
    // Offsets in NESTED_FILE: "odd " has its header at 12, LIST at 24 and "data" at 48. Data
    // follows the 8 header bytes, hence 32 and 56; for LIST that is the place of its form type.
    struct Case {
        MMCKINFO wanted;
        UINT flags;
        MMRESULT result;
        DWORD dataOffset;
    } cases[] = {
        {chunkNamed("data"), MMIO_FINDCHUNK, MMSYSERR_NOERROR, 56},
        {chunkNamed("LIST", "INFO"), MMIO_FINDLIST, MMSYSERR_NOERROR, 32},
        {chunkNamed("LIST", "ADTL"), MMIO_FINDLIST, MMIOERR_CHUNKNOTFOUND, 0},
        {chunkNamed("fmt "), MMIO_FINDCHUNK, MMIOERR_CHUNKNOTFOUND, 0},
        {chunkNamed("ISFT"), MMIO_FINDCHUNK, MMIOERR_CHUNKNOTFOUND, 0}, // inside LIST only
    };
    // Not const, because a successful descend fills in the wanted chunk.
    for (Case& c : cases) {
        MMCKINFO riff = {};
        // Every search runs forward from the current position, so each case goes back to the start
        // and enters RIFF anew.
        ASSERT_EQ(mmioSeek(file, 0, SEEK_SET), 0);
        ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR);
        EXPECT_EQ(mmioDescend(file, &c.wanted, &riff, c.flags), c.result) << c.flags;
        if (c.result == MMSYSERR_NOERROR) {
            EXPECT_EQ(c.wanted.dwDataOffset, c.dataOffset);
        }
    }

    MMCKINFO riff = chunkNamed("RIFF", "WAVE");
    ASSERT_EQ(mmioSeek(file, 0, SEEK_SET), 0);
    EXPECT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
    MMCKINFO other = chunkNamed("RIFF", "AVI ");
    ASSERT_EQ(mmioSeek(file, 0, SEEK_SET), 0);
    EXPECT_EQ(mmioDescend(file, &other, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
    mmioClose(file, 0);
}

TEST(MmioDescend, FindsNoChunkThatRunsPastItsParentOrTheFile) {
    // The child's header stands at 12 and its data at 20. In 32 bits, 20 + 0xFFFFFFF0 wraps round
    // to 4, so a careless skip would jump backwards; 20 + 0xFFFFFF00 does not wrap but exceeds the
    // largest LONG. In the last case the parent ends at 8 + 6 = 14, inside the header that spans
    // 12 to 19.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"wanted chunk longer than its parent",
         chunk("RIFF", "WAVE" + chunkDeclaring("data", 100, "1234"))},
        {"skipped chunk longer than its parent",
         chunk("RIFF", "WAVE" + chunkDeclaring("junk", 0xFFFFFFF0u, "12") + chunk("data", "12"))},
        {"skipped chunk inside its parent but past the file",
         chunkDeclaring("RIFF", 0xFFFFFFFFu, "WAVE" + chunkDeclaring("junk", 0x10000000u, "12"))},
        {"skipped chunk ending beyond the largest offset",
         chunkDeclaring("RIFF", 0xFFFFFFFFu, "WAVE" + chunkDeclaring("junk", 0xFFFFFF00u, "12"))},
        {"header cut short by the end of the file", chunkDeclaring("RIFF", 100, "WAVEdat")},
        {"parent ends inside the next header",
         chunkDeclaring("RIFF", 6, "WAVE" + chunk("data", "12"))},
    };
    for (const Case& c : cases) {
        HMMIO file = openBuffered(writeFile("bounds.riff", c.bytes));
        ASSERT_NE(file, nullptr);
        MMCKINFO riff = {};
        // The RIFF chunk itself must open even where it declares more than the file holds; it is
        // the search inside it that has to fail.
        ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR) << c.what;
        MMCKINFO data = chunkNamed("data");
        EXPECT_EQ(mmioDescend(file, &data, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND) << c.what;
        mmioClose(file, 0);
    }
}

// Bytes that differ from one buffer load to the next.
std::string patternOf(size_t size) {
    // i * 7 alone repeats every 256 bytes, so every load of 8192 would look the same. The i / 251
    // term shifts the pattern: byte 0 is 0, byte 8192 is 32.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char)((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The parameter is the buffer size asked for; 0 leaves the choice to mmioOpenA, which is expected
// to take 8192.
class MmioBuffer : public testing::TestWithParam<LONG> {};

TEST_P(MmioBuffer, DirectAccessWalksTheWholeFileAndStaysEmptyAtItsEnd) {
    const std::string bytes = patternOf(20000);
    MMIOINFO openInfo = {};
    openInfo.cchBuffer = GetParam();
    HMMIO file =
        mmioOpenA(writeFile("pattern.bin", bytes).c_str(), &openInfo, MMIO_ALLOCBUF | MMIO_READ);
    ASSERT_NE(file, nullptr);

    MMIOINFO info = {};
    ASSERT_EQ(mmioGetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.cchBuffer, GetParam() ? GetParam() : 8192);
    std::string walked;
    int advances = 0;
    for (;;) {
        // Equal pointers mean that the loaded bytes are used up. If they are still equal after an
        // advance, nothing more could be loaded and the file has ended.
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(file, &info, MMIO_READ), MMSYSERR_NOERROR);
            ++advances;
            if (info.pchNext == info.pchEndRead)
                break;
            // lBufOffset is the file position of the buffer's first byte, so after a fresh load it
            // equals the number of bytes walked so far.
            EXPECT_EQ(info.lBufOffset, (LONG)walked.size());
        }
        walked += *info.pchNext++;
    }
    EXPECT_EQ(walked, bytes);
    // The loads rounded up, plus the empty one at the end: 3 + 1 = 4 for 8192 and 2858 + 1 = 2859
    // for 7. This counts on the buffer being empty after opening.
    EXPECT_EQ(advances, (int)((bytes.size() + info.cchBuffer - 1) / info.cchBuffer) + 1);
    ASSERT_EQ(mmioAdvance(file, &info, MMIO_READ), MMSYSERR_NOERROR);
    EXPECT_EQ(info.pchNext, info.pchEndRead);
    // The walk moved pchNext in this copy of the info; handing it back lets the seek below report
    // the end of the file.
    ASSERT_EQ(mmioSetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), (LONG)bytes.size());
    mmioClose(file, 0);
}

TEST_P(MmioBuffer, ReadsSeeksAndDirectAccessAgreeOnThePosition) {
    const std::string bytes = patternOf(20000);
    MMIOINFO openInfo = {};
    openInfo.cchBuffer = GetParam();
    HMMIO file =
        mmioOpenA(writeFile("pattern.bin", bytes).c_str(), &openInfo, MMIO_ALLOCBUF | MMIO_READ);
    ASSERT_NE(file, nullptr);

    EXPECT_EQ(readString(file, 5), bytes.substr(0, 5));
    MMIOINFO info = {};
    ASSERT_EQ(mmioGetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.lBufOffset + (info.pchNext - info.pchBuffer), 5);
    EXPECT_EQ(*info.pchNext, bytes[5]);
    // Moves from 5 to 7, which is exactly the end of the small buffer, so the next read there
    // needs a new load.
    info.pchNext += 2;
    ASSERT_EQ(mmioSetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(readString(file, 3), bytes.substr(7, 3));

    // Ten bytes from 8190 cross the end of the first 8192-byte load.
    EXPECT_EQ(mmioSeek(file, 8190, SEEK_SET), 8190);
    EXPECT_EQ(readString(file, 10), bytes.substr(8190, 10));
    EXPECT_EQ(mmioSeek(file, -100, SEEK_CUR), 8100);
    EXPECT_EQ(readString(file, 4000), bytes.substr(8100, 4000));
    EXPECT_EQ(mmioSeek(file, -10, SEEK_END), 19990);
    // Ten bytes are left, so a read of 100 comes back short, and the next one is empty.
    EXPECT_EQ(readString(file, 100), bytes.substr(19990));
    EXPECT_EQ(readString(file, 100), "");
    // A seek before the start must fail and leave the position at 20000, as the next line checks.
    EXPECT_EQ(mmioSeek(file, -1, SEEK_SET), -1);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), 20000);
    mmioClose(file, 0);
}

// With 7, nearly every read spans several loads, and the last load holds a single byte, as 20000 =
// 2857 * 7 + 1.
INSTANTIATE_TEST_SUITE_P(DefaultAndSmallBuffers, MmioBuffer, testing::Values(0, 7));

TEST(MmioUnbuffered, ReadsButHasNoBufferToAdvance) {
    const std::string bytes = patternOf(100);
    // Without MMIO_ALLOCBUF there is no buffer, so reads and seeks must work on the file itself,
    // while mmioAdvance has nothing to fill.
    HMMIO file = mmioOpenA(writeFile("pattern.bin", bytes).c_str(), nullptr, MMIO_READ);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(readString(file, 60), bytes.substr(0, 60));
    MMIOINFO info = {};
    ASSERT_EQ(mmioGetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.pchBuffer, nullptr);
    EXPECT_EQ(mmioAdvance(file, &info, MMIO_READ), MMIOERR_UNBUFFERED);
    EXPECT_EQ(mmioSeek(file, 90, SEEK_SET), 90);
    EXPECT_EQ(readString(file, 60), bytes.substr(90));
    mmioClose(file, 0);
}

} // namespace
