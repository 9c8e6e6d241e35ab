/*
 * Checks the WAV loader, the reader beneath it and the shutdown of sound without an audio device.
 * Helpers build files as byte strings, sound or damaged, and write them to disk; the loader then
 * runs against a fake DirectSound that records the buffer description and hands out a fake buffer
 * whose locked memory receives the samples. Tests set the results the fakes should return before
 * they load. The fakes count live buffers, and the fixture releases its slot after each test and
 * expects that count to be back at zero. The last tests call the reader and stopSound directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sound/wave_reader.h"
#include "sound/wave_sound.h"

namespace {

// ---- WAV files as the tests write them ----

std::string le16(uint16_t value) {
    // Low byte first, whatever the byte order of the machine: 0x1234 becomes 34 12.
    return {(char)value, (char)(value >> 8)};
}

std::string le32(uint32_t value) {
    return le16((uint16_t)value) + le16((uint16_t)(value >> 16));
}

// RIFF chunks start at even offsets, so odd data gets a zero byte that the size does not count:
// "abc" declares 3 and takes 12 bytes with its header.
std::string chunk(const std::string& id, const std::string& data) {
    std::string bytes = id + le32((uint32_t)data.size()) + data;
    return data.size() % 2 ? bytes + '\0' : bytes;
}

// Declares whatever size it is told, true or not, and adds no padding; the damaged files are built
// with it.
std::string chunkDeclaring(const std::string& id, uint32_t size, const std::string& data) {
    return id + le32(size) + data;
}

std::string riffWave(const std::string& chunks) {
    return chunk("RIFF", "WAVE" + chunks);
}

// The 16 bytes every "fmt " chunk starts with.
std::string formatFields(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    // For mono 16-bit sound this is 1 * 16 / 8 = 2 bytes a frame, hence 44100 bytes a second at
    // 22050 Hz.
    uint16_t blockAlign = (uint16_t)(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) +
           le16(bits);
}

// These 16 bytes lack the extra-byte count that ends a WAVEFORMATEX, so the loader has to supply
// it.
const std::string PCM_MONO_16 = formatFields(WAVE_FORMAT_PCM, 1, 22050, 16);

// The i / 256 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 and byte 256 is
// 1. Data copied 8192 bytes out of place would be off by 32 in each byte, so a mistake at a buffer
// boundary shows.
std::string samplesOf(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char)((i * 13 + i / 256) & 0xFF);
    return bytes;
}

// Writes the file under wave_files/ and gives its name as the game writes names.
std::string writeWave(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories("wave_files");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it. An earlier file of the same name is overwritten.
    std::ofstream("wave_files/" + name, std::ios::binary) << bytes;
    return "wave_files\\" + name;
}

// ---- A DirectSound that records what it is asked ----

int liveBuffers = 0;

// Lives on the heap and deletes itself at the last Release, like a COM object. The private
// destructor keeps tests from putting one on the stack or deleting it directly.
class RecordingBuffer final : public IDirectSoundBuffer {
  public:
    // Only the size is noted here. Memory comes with the first Lock, so a file declaring almost 2
    // GiB costs nothing as long as the loader never locks.
    explicit RecordingBuffer(DWORD bytes) : bytes(bytes) { ++liveBuffers; }

    ULONG AddRef() override { return ++references; }
    ULONG Release() override {
        // Kept in a local because the members are gone after delete this.
        ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetStatus(DWORD* status) override {
        *status = 0;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DS_OK; }
    // Setting a format belongs to primary buffers, and this stands for a secondary one.
    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT Lock(DWORD offset, DWORD count, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                 DWORD* bytes2, DWORD flags) override {
        // Counted before the failure check, so zero locks means that the loader never even tried.
        ++locks;
        if (lockResult != DS_OK)
            return lockResult;
        EXPECT_EQ(offset, 0u);
        EXPECT_EQ(count, bytes);
        EXPECT_EQ(flags, 0u);
        // Offers the whole buffer as one part, so the second is empty. The memory must stay where
        // it is until Unlock, which compares the pointer.
        samples.resize(bytes);
        *part1 = samples.data();
        *bytes1 = (DWORD)samples.size();
        *part2 = nullptr;
        *bytes2 = 0;
        return DS_OK;
    }
    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override {
        EXPECT_EQ(part1, samples.data());
        EXPECT_EQ(part2, nullptr);
        EXPECT_EQ(bytes2, 0u);
        // Stays 0 if Unlock is never called, which is how the failing-lock test sees that it was
        // skipped.
        unlockedBytes = bytes1;
        return DS_OK;
    }
    HRESULT SetVolume(LONG) override { return DS_OK; }

    DWORD bytes;
    std::vector<char> samples; // from the first Lock on
    HRESULT lockResult = DS_OK;
    int locks = 0;
    DWORD unlockedBytes = 0;

  private:
    ~RecordingBuffer() override { --liveBuffers; }
    // The creator holds the first reference, as in COM.
    ULONG references = 1;
};

// Belongs to the test that declares it, so Release only counts and never deletes.
class RecordingDirectSound final : public IDirectSound {
  public:
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DS_OK; }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                              IUnknown* outer) override {
        ++creations;
        EXPECT_EQ(outer, nullptr);
        descSize = desc->dwSize;
        flags = desc->dwFlags;
        bufferBytes = desc->dwBufferBytes;
        const auto* bytes = reinterpret_cast<const char*>(desc->lpwfxFormat);
        // The description is the caller's and may not outlive the call, so the format is copied.
        // Its length relies on cbSize: 18 bytes for PCM with 0, 20 for a format with 2 extra
        // bytes.
        format.assign(bytes, bytes + sizeof(WAVEFORMATEX) + desc->lpwfxFormat->cbSize);
        // Comes after the recording, so a test can inspect the format of a buffer that was
        // refused.
        if (createResult != DS_OK) {
            *buffer = nullptr;
            return createResult;
        }
        created = new RecordingBuffer(desc->dwBufferBytes);
        // The buffer takes its lock result at creation, so a test must set it before loading.
        created->lockResult = lockResult;
        *buffer = created;
        return DS_OK;
    }

    HRESULT createResult = DS_OK;
    HRESULT lockResult = DS_OK;
    int creations = 0;
    DWORD descSize = 0;
    DWORD flags = 0;
    DWORD bufferBytes = 0;
    std::vector<char> format; // the whole block: WAVEFORMATEX and its extra bytes
    // Not a counted reference: it dangles once the slot's buffer is released.
    RecordingBuffer* created = nullptr;
    ULONG references = 1;
};

WAVEFORMATEX formatOf(const std::vector<char>& block) {
    WAVEFORMATEX format = {};
    // Copied out because a block of chars need not be aligned for the struct. The block must hold
    // at least sizeof(WAVEFORMATEX) bytes.
    memcpy(&format, block.data(), sizeof format);
    return format;
}

class LoadWaveBuffer : public testing::Test {
  protected:
    // A count above zero means the loader lost a buffer or took a reference too many.
    void TearDown() override {
        if (slot)
            slot->Release();
        EXPECT_EQ(liveBuffers, 0);
    }

    // Passes the slot as it stands, so a second load in the same test also has the loader release
    // the first buffer.
    HRESULT load(const std::string& name) {
        return loadWaveBuffer(nullptr, name.c_str(), &slot, &directSound);
    }

    RecordingDirectSound directSound;
    IDirectSoundBuffer* slot = nullptr;
};

TEST_F(LoadWaveBuffer, PcmGivesTheFullFormatAndABufferAsLongAsTheDataChunk) {
    // More data than the 8 KiB I/O buffer holds, so the copy crosses its refills.
    const std::string samples = samplesOf(20001);
    struct Case {
        const char* what;
        std::string formatChunk;
    } cases[] = {
        {"16-byte format", PCM_MONO_16},
        {"18-byte format with a stray extra-byte count", PCM_MONO_16 + le16(0x1234)},
    };
    for (const Case& c : cases) {
        std::string name =
            writeWave("PCM.WAV", riffWave(chunk("fmt ", c.formatChunk) + chunk("data", samples)));
        ASSERT_EQ(load(name), S_OK) << c.what;
        ASSERT_EQ(slot, directSound.created);
        EXPECT_EQ(directSound.descSize, sizeof(DSBUFFERDESC));
        EXPECT_EQ(directSound.flags, DSBCAPS_STATIC);
        EXPECT_EQ(directSound.bufferBytes, samples.size());
        ASSERT_EQ(directSound.format.size(), 18u) << c.what;
        WAVEFORMATEX format = formatOf(directSound.format);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, 1);
        EXPECT_EQ(format.nSamplesPerSec, 22050u);
        EXPECT_EQ(format.nAvgBytesPerSec, 44100u);
        EXPECT_EQ(format.nBlockAlign, 2);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.cbSize, 0);
        EXPECT_EQ(directSound.created->unlockedBytes, samples.size());
        EXPECT_EQ(
            std::string(directSound.created->samples.begin(), directSound.created->samples.end()),
            samples);
    }
}

// Tag 2 is not PCM, so its count of 2 is believed and the block grows to 18 + 2 = 20 bytes, with
// AB CD at the end.
TEST_F(LoadWaveBuffer, OtherFormatsKeepTheirExtraBytesAndARefusalLeavesTheSlotEmpty) {
    std::string name = writeWave(
        "ADPCM.WAV", riffWave(chunk("fmt ", formatFields(2, 1, 22050, 4) + le16(2) + "\xAB\xCD") +
                              chunk("data", samplesOf(100))));
    directSound.createResult = DSERR_BADFORMAT;
    EXPECT_EQ(load(name), DSERR_BADFORMAT);
    EXPECT_EQ(slot, nullptr);
    ASSERT_EQ(directSound.format.size(), 20u);
    EXPECT_EQ(formatOf(directSound.format).wFormatTag, 2);
    EXPECT_EQ(formatOf(directSound.format).cbSize, 2);
    EXPECT_EQ(directSound.format[18], '\xAB');
    EXPECT_EQ(directSound.format[19], '\xCD');
}

// The "odd " chunk holds 3 bytes and a pad byte. A search that forgot the pad would read the next
// chunk's header one byte off and miss the data.
TEST_F(LoadWaveBuffer, FindsTheDataChunkBehindChunksOfOtherIds) {
    const std::string samples = samplesOf(1000);
    std::string name =
        writeWave("CHUNKS.WAV", riffWave(chunk("LIST", "INFO" + chunk("ISFT", "duel")) +
                                         chunk("fmt ", PCM_MONO_16) + chunk("fact", le32(500)) +
                                         chunk("odd ", "abc") + chunk("data", samples)));
    ASSERT_EQ(load(name), S_OK);
    EXPECT_EQ(directSound.bufferBytes, samples.size());
    EXPECT_EQ(std::string(directSound.created->samples.begin(), directSound.created->samples.end()),
              samples);
}

TEST_F(LoadWaveBuffer, AFileEndingEarlyKeepsTheBufferWithoutItsSamples) {
    // The data chunk declares 1000 bytes; the file ends after 500 of them.
    std::string whole = riffWave(chunk("fmt ", PCM_MONO_16) + chunk("data", samplesOf(1000)));
    std::string name = writeWave("SHORT.WAV", whole.substr(0, whole.size() - 500));
    EXPECT_EQ(load(name), E_FAIL);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot, directSound.created);
    EXPECT_EQ(directSound.bufferBytes, 1000u);
    // The samples are read before the buffer is locked, so a failed read leaves it untouched.
    EXPECT_EQ(directSound.created->locks, 0);
}

TEST_F(LoadWaveBuffer, AFailingLockIsReturnedAndTheBufferKept) {
    std::string name =
        writeWave("PCM.WAV", riffWave(chunk("fmt ", PCM_MONO_16) + chunk("data", samplesOf(100))));
    directSound.lockResult = DSERR_INVALIDCALL;
    EXPECT_EQ(load(name), DSERR_INVALIDCALL);
    EXPECT_EQ(slot, directSound.created);
    EXPECT_EQ(directSound.created->unlockedBytes, 0u);
}

// The text in what also becomes the test's name. bufferKept marks files whose headers hold up and
// whose samples then fail to read.
struct BadFile {
    const char* what;
    std::string bytes;
    HRESULT result;
    bool bufferKept;
    bool exists = true;
};

// LoadWaveBuffer is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoadWaveBufferBadFile : public LoadWaveBuffer, public testing::WithParamInterface<BadFile> {};

TEST_P(LoadWaveBufferBadFile, GivesItsResultAndNothingWorse) {
    const BadFile& bad = GetParam();
    // Cases share one file name, so a file left by an earlier case would spoil the one for a
    // missing file.
    std::filesystem::remove("wave_files/BAD.WAV");
    std::string name = bad.exists ? writeWave("BAD.WAV", bad.bytes) : "wave_files\\BAD.WAV";
    EXPECT_EQ(load(name), bad.result);
    if (bad.bufferKept) {
        EXPECT_EQ(slot, directSound.created);
        EXPECT_EQ(directSound.created->locks, 0);
    } else {
        EXPECT_EQ(slot, nullptr);
    }
}

// Built from PCM_MONO_16, which has to be defined above it in this file to be initialised first.
const std::string FMT = chunk("fmt ", PCM_MONO_16);
const std::string DATA = chunk("data", samplesOf(64));

// Result 1 goes with files whose headers cannot be followed, and no buffer is made. A data size is
// held against the RIFF chunk, not the file: 1000 bytes declared in a RIFF too small for them give
// 1, but when the RIFF size is inflated as well, the buffer is made and reading fails with E_FAIL.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadWaveBufferBadFile,
    testing::Values(
        BadFile{"missing file", "", 1, false, false}, BadFile{"empty file", "", 1, false},
        BadFile{"header only", "RIFF" + le32(4) + "WAVE", 1, false},
        BadFile{"not RIFF", "RIFX" + le32(4 + FMT.size() + DATA.size()) + "WAVE" + FMT + DATA, 1,
                false},
        BadFile{"not WAVE", chunk("RIFF", "AVI " + FMT + DATA), 1, false},
        BadFile{"14-byte format", riffWave(chunk("fmt ", PCM_MONO_16.substr(0, 14)) + DATA), 1,
                false},
        BadFile{"no format", riffWave(DATA), 1, false},
        BadFile{"no data", riffWave(FMT + chunk("fact", le32(5))), 1, false},
        BadFile{"format cut short by the end of the file",
                chunkDeclaring("RIFF", 100, "WAVE" + chunkDeclaring("fmt ", 16, "12345678")), 1,
                false},
        BadFile{"format running past the RIFF chunk",
                riffWave(chunkDeclaring("fmt ", 0xFFFFFFF0u, PCM_MONO_16) + DATA), 1, false},
        BadFile{"data running past the RIFF chunk",
                riffWave(FMT + chunkDeclaring("data", 1000, samplesOf(64))), 1, false},
        BadFile{"extra-byte count beyond the file",
                riffWave(chunk("fmt ", formatFields(2, 1, 22050, 4) + le16(0xFFFF)) + DATA), 1,
                false},
        BadFile{"absurd data size within an absurd RIFF size",
                chunkDeclaring("RIFF", 0xFFFFFFFFu,
                               "WAVE" + FMT + chunkDeclaring("data", 0x7FFFFFF0u, samplesOf(64))),
                E_FAIL, true},
        BadFile{"data size beyond the file",
                chunkDeclaring("RIFF", 0x00FFFFFFu,
                               "WAVE" + FMT + chunkDeclaring("data", 0x00FFFF00u, samplesOf(64))),
                E_FAIL, true}),
    [](const testing::TestParamInfo<BadFile>& info) {
        // Test names may hold only letters, digits and underscores, so "14-byte format" becomes
        // 14_byte_format. The texts must still differ after that.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += isalnum((unsigned char)*c) ? *c : '_';
        return name;
    });

TEST_F(LoadWaveBuffer, AMissingFileLeavesItsSlotEmptyAndTheOthersLoad) {
    std::string good =
        writeWave("GOOD.WAV", riffWave(chunk("fmt ", PCM_MONO_16) + chunk("data", samplesOf(8))));
    IDirectSoundBuffer* slots[3] = {};
    const std::string names[3] = {good, "wave_files\\MISSING.WAV", good};
    const HRESULT results[3] = {S_OK, 1, S_OK};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loadWaveBuffer(nullptr, names[i].c_str(), &slots[i], &directSound), results[i]);
    EXPECT_NE(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
    EXPECT_NE(slots[2], nullptr);
    // TearDown releases only the fixture's own slot, so these are released here.
    for (IDirectSoundBuffer* buffer : slots)
        if (buffer)
            buffer->Release();
}

// The old buffer goes before the file is opened, so a failed load leaves an empty slot and not the
// previous sound.
TEST_F(LoadWaveBuffer, ReleasesTheSlotsBufferFirstEvenWhenTheLoadFails) {
    slot = new RecordingBuffer(4);
    EXPECT_EQ(load("wave_files\\MISSING.WAV"), 1);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(liveBuffers, 0);
}

// The check for a missing DirectSound comes before the release, so here the old buffer survives.
// TearDown releases it.
TEST_F(LoadWaveBuffer, WithoutDirectSoundLeavesTheSlotAsItIs) {
    std::string good =
        writeWave("GOOD.WAV", riffWave(chunk("fmt ", PCM_MONO_16) + chunk("data", samplesOf(8))));
    IDirectSoundBuffer* previous = new RecordingBuffer(4);
    slot = previous;
    EXPECT_EQ(loadWaveBuffer(nullptr, good.c_str(), &slot, nullptr), DSERR_UNINITIALIZED);
    EXPECT_EQ(slot, previous);
    EXPECT_EQ(liveBuffers, 1);
}

// cksize counts down what is left to read: 1000, then 700 after 300 bytes. A read beyond the end
// succeeds with a smaller count, here 700 and then 0, and never runs on into the junk chunk.
TEST(WaveReader, ReadsTheDataInPartsAndRewindsToItsStart) {
    const std::string samples = samplesOf(1000);
    std::string name =
        writeWave("PCM.WAV", riffWave(chunk("fmt ", PCM_MONO_16) + chunk("data", samples) +
                                      chunk("junk", "after the data")));
    WaveReader reader;
    ASSERT_EQ(reader.open(name.c_str()), S_OK);
    EXPECT_EQ(reader.dataChunk.cksize, 1000u);
    std::vector<BYTE> part(1000);
    UINT count = 0;
    ASSERT_EQ(reader.read(300, part.data(), &count), S_OK);
    EXPECT_EQ(count, 300u);
    EXPECT_EQ(reader.dataChunk.cksize, 700u);
    ASSERT_EQ(reader.read(1000, part.data() + 300, &count), S_OK);
    EXPECT_EQ(count, 700u);
    EXPECT_EQ(std::string(part.begin(), part.end()), samples);
    ASSERT_EQ(reader.read(10, part.data(), &count), S_OK);
    EXPECT_EQ(count, 0u);

    ASSERT_EQ(reader.rewind(), S_OK);
    EXPECT_EQ(reader.dataChunk.cksize, 1000u);
    ASSERT_EQ(reader.read(4, part.data(), &count), S_OK);
    EXPECT_EQ(std::string(part.begin(), part.begin() + 4), samples.substr(0, 4));
    reader.close();
    EXPECT_EQ(reader.file, nullptr);
}

TEST(StopSound, WithoutDirectSoundOnlyUninitialisesCom) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IDirectSound* directSound = nullptr;
    EXPECT_EQ(stopSound(&directSound), 0);
    EXPECT_EQ(directSound, nullptr);
    // S_OK rather than S_FALSE shows that the count had fallen to zero.
    EXPECT_EQ(CoInitialize(nullptr), S_OK); // the earlier initialisation was ended
    CoUninitialize();
}

TEST(StopSound, ReleasesDirectSoundAndClearsThePointer) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    RecordingDirectSound recording;
    IDirectSound* directSound = &recording;
    EXPECT_EQ(stopSound(&directSound), 0);
    EXPECT_EQ(directSound, nullptr);
    // The count started at 1, so 0 means exactly one Release.
    EXPECT_EQ(recording.references, 0u);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

} // namespace
