/*
 * Exercises the DirectSound interfaces in two ways: by their result codes, reference counts,
 * status and play positions, and by the sound that reaches the output. The output is recorded to
 * one WAV file, chosen before the first test. A test of the sound opens a device, plays a buffer,
 * waits until it stops, releases the buffer and then the device, and only then reads the file and
 * compares it with the signal it made. The recording is state shared by these tests, and each
 * expects to find only what was played since its own device was opened. Playing takes real time,
 * so progress is polled against a deadline.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/dsound.h"
#include "platform/testing_sound.h"
#include "tests/support/recorded_signal.h"

namespace {

// Made absolute at start-up, so that a later change of working directory cannot send the writer
// and the readers to different files.
const std::string OUTPUT = std::filesystem::absolute("dsound_output.wav").string();

// OpenAL reads its configuration once: the recording is chosen before any test opens a device.
class RecordedOutput : public testing::Environment {
    // A fatal failure here keeps the tests from running, since without a recording those that read
    // the file would have nothing to check.
    void SetUp() override { ASSERT_TRUE(testing_sound::recordOutputTo(OUTPUT)); }
};
// Registering from a static initialiser puts the environment in place before main runs the tests.
// GoogleTest takes ownership of the object and deletes it, so it must not be deleted here.
const testing::Environment* const recordedOutput =
    testing::AddGlobalTestEnvironment(new RecordedOutput);

// Both the default mixing rate and the rate of the generated signals. As the two agree, a
// recording can be compared with its source sample for sample, without resampling.
constexpr DWORD RATE = 22050;

// DirectSound only keeps the window; any handle stands for one.
HWND testWindow() {
    return reinterpret_cast<HWND>(uintptr_t{0x1000});
}

// Fills in the derived fields consistently: 2 channels of 16 bits at 22050 give a block of 4 bytes
// and 88200 bytes per second. The division truncates, so 12-bit mono gets a block of 1 byte. Tests
// of bad records start from this one and spoil a single field.
WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) {
    WORD blockAlign = (WORD)(channels * bits / 8);
    return {WAVE_FORMAT_PCM, channels, rate, rate * blockAlign, blockAlign, bits, 0};
}

// The description keeps the pointer it is given, so the format must live until CreateSoundBuffer
// has been called with it.
DSBUFFERDESC staticBuffer(WAVEFORMATEX* format, DWORD bytes) {
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    return desc;
}

// The device as the game sets it up: priority level, the primary buffer mixing at rate.
IDirectSound* openOutput(DWORD rate = RATE) {
    // The caller owns the returned reference. On failure the result is null and whatever had been
    // obtained is released first.
    IDirectSound* directSound = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &directSound, nullptr)))
        return nullptr;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    WAVEFORMATEX format = pcm(2, rate, 16);
    // The order matters: SetFormat is refused below the priority level, and it needs the primary
    // buffer made by the call before it. The chain stops at the first failure.
    if (FAILED(directSound->SetCooperativeLevel(testWindow(), DSSCL_PRIORITY)) ||
        FAILED(directSound->CreateSoundBuffer(&desc, &primary, nullptr)) ||
        FAILED(primary->SetFormat(&format))) {
        // Still null when the cooperative level or the creation was what failed.
        if (primary)
            primary->Release();
        directSound->Release();
        return nullptr;
    }
    // The mixing rate set through the primary buffer is expected to outlast this reference;
    // ThePrimaryFormatSetsTheMixingRate checks it in the recording.
    primary->Release();
    return directSound;
}

// Creates a buffer exactly as long as the samples and copies them in through Lock and Unlock. The
// format is taken by value so that its address is good for the description. Returns null on any
// failure, having released the buffer; otherwise the caller owns it.
IDirectSoundBuffer* filledBuffer(IDirectSound* directSound, WAVEFORMATEX format,
                                 const std::vector<int16_t>& samples) {
    DWORD bytes = (DWORD)(samples.size() * sizeof(int16_t));
    DSBUFFERDESC desc = staticBuffer(&format, bytes);
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(directSound->CreateSoundBuffer(&desc, &buffer, nullptr)))
        return nullptr;
    LPVOID part1 = nullptr;
    DWORD bytes1 = 0;
    // A lock of the whole length from offset 0 never wraps, so no place for a second region is
    // passed.
    if (FAILED(buffer->Lock(0, bytes, &part1, &bytes1, nullptr, nullptr, 0))) {
        buffer->Release();
        return nullptr;
    }
    memcpy(part1, samples.data(), bytes1);
    if (FAILED(buffer->Unlock(part1, bytes1, nullptr, 0))) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

// The starting value has every bit set, so if GetStatus leaves it untouched the result equals none
// of the expected states and, to waitUntilStopped, still reads as playing.
DWORD statusOf(IDirectSoundBuffer* buffer) {
    DWORD status = 0xFFFFFFFF;
    buffer->GetStatus(&status);
    return status;
}

// Gives the position in bytes, not samples. A failed query is reported but does not end the test,
// as this function returns a value and so cannot use a fatal assertion.
DWORD positionOf(IDirectSoundBuffer* buffer) {
    DWORD position = 0xFFFFFFFF;
    EXPECT_TRUE(testing_sound::playPosition(buffer, &position));
    return position;
}

// Output is written in real time: these wait for it, and give up after seconds.
template <class Done> bool waitFor(Done done) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so one that already holds succeeds at once and is always tried at least once.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Only for buffers played without looping: a looping one never ends by itself and would use up the
// whole 10 seconds.
bool waitUntilStopped(IDirectSoundBuffer* buffer) {
    return waitFor([&] { return !(statusOf(buffer) & DSBSTATUS_PLAYING); });
}

// At 441 Hz and 22050 samples a second one cycle takes exactly 50 samples. The usual length of
// RATE / 8 is 2756 samples, an eighth of a second or about 55 cycles.
std::vector<float> toneOf(size_t frames, double hertz, float amplitude) {
    std::vector<float> tone(frames);
    for (size_t i = 0; i < frames; ++i)
        tone[i] = amplitude * (float)std::sin(2 * M_PI * hertz * (double)i / RATE);
    return tone;
}

// Expects values within -1..1. Scaling by 32767 keeps both ends in range: 1 becomes 32767, -1
// becomes -32767, and 0.5 rounds to 16384.
std::vector<int16_t> toSamples(const std::vector<float>& signal) {
    std::vector<int16_t> samples;
    for (float s : signal)
        samples.push_back((int16_t)std::lround(s * 32767));
    return samples;
}

// The count goes 1, 2, 1, 2, 1, 0, so S_OK returns only once every initialisation has been undone.
// The surplus CoUninitialize must leave it at 0, which the last S_OK confirms; the final call
// leaves the thread as it was found.
TEST(Com, CountsInitialisationsOfTheThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
    CoUninitialize(); // one too many does no harm
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST(DirectSoundCreate, OpensTheDefaultDeviceOnlyWhenThereIsOne) {
    // Starts out non-null, so that the check below shows the failed call cleared it.
    IDirectSound* directSound = reinterpret_cast<IDirectSound*>(uintptr_t{1});
    testing_sound::makeDeviceOpenFail(true);
    EXPECT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(directSound, nullptr);
    // The switch outlives this test, so it has to be turned off again or every later opening would
    // fail. The checks before it are non-fatal and cannot skip this line.
    testing_sound::makeDeviceOpenFail(false);

    // Naming any device but the default is answered as if there were no driver.
    GUID otherDevice = {1, 2, 3, {4}};
    EXPECT_EQ(DirectSoundCreate(&otherDevice, &directSound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);

    ASSERT_EQ(DirectSoundCreate(nullptr, &directSound, nullptr), DS_OK);
    ASSERT_NE(directSound, nullptr);
    // AddRef and Release return the new count: the object starts at 1, goes to 2, back to 1, and
    // is gone at 0.
    EXPECT_EQ(directSound->AddRef(), 2u);
    EXPECT_EQ(directSound->Release(), 1u);
    EXPECT_EQ(directSound->Release(), 0u);
}

// Gives each test a freshly opened device at the priority level, with the primary buffer mixing at
// RATE.
class DirectSoundTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(directSound = openOutput(), nullptr); }
    // GoogleTest calls this even when SetUp failed fatally, in which case the pointer is null.
    void TearDown() override {
        if (directSound)
            directSound->Release();
    }

    // Takes the format by value, so a test can pass a temporary while the description still gets
    // an address that lasts through the call.
    HRESULT create(WAVEFORMATEX format, DWORD bytes, IDirectSoundBuffer** buffer) {
        DSBUFFERDESC desc = staticBuffer(&format, bytes);
        return directSound->CreateSoundBuffer(&desc, buffer, nullptr);
    }

    IDirectSound* directSound = nullptr;
};

TEST_F(DirectSoundTest, StaticBuffersTakeLinearPcmAtAnyRateAndRefuseOtherFormats) {
    // Each of these helpers alters one field of a good record, so that a refusal can only be due
    // to that field.
    auto withTag = [](WORD tag) {
        WAVEFORMATEX format = pcm(1, 22050, 16);
        format.wFormatTag = tag;
        return format;
    };
    // The good value for 16-bit stereo is 4; the case below passes 2.
    auto withBlockAlign = [](WORD blockAlign) {
        WAVEFORMATEX format = pcm(2, 22050, 16);
        format.nBlockAlign = blockAlign;
        return format;
    };
    // The good value here is 22050 * 4 = 88200; the case below passes 1000.
    auto withBytesPerSecond = [](DWORD bytesPerSecond) {
        WAVEFORMATEX format = pcm(2, 22050, 16);
        format.nAvgBytesPerSec = bytesPerSecond;
        return format;
    };
    struct Case {
        const char* what;
        WAVEFORMATEX format;
        HRESULT result;
    } cases[] = {
        {"8-bit mono", pcm(1, 8000, 8), DS_OK},
        {"8-bit stereo", pcm(2, 11025, 8), DS_OK},
        {"16-bit mono", pcm(1, 22050, 16), DS_OK},
        {"16-bit stereo", pcm(2, 44100, 16), DS_OK},
        {"odd rate", pcm(1, 12345, 16), DS_OK},
        {"high rate", pcm(2, 192000, 16), DS_OK},
        {"ADPCM", withTag(2), DSERR_BADFORMAT},
        {"extensible without its extra bytes", withTag(0xFFFE), DSERR_BADFORMAT},
        {"24-bit", pcm(2, 22050, 24), DS_OK},
        {"32-bit", pcm(1, 22050, 32), DS_OK},
        {"12-bit", pcm(1, 22050, 12), DSERR_BADFORMAT},
        {"64-bit", pcm(1, 22050, 64), DSERR_BADFORMAT},
        {"three channels", pcm(3, 22050, 16), DSERR_BADFORMAT},
        {"no channels", pcm(0, 22050, 16), DSERR_BADFORMAT},
        {"rate too low", pcm(1, 50, 16), DSERR_BADFORMAT},
        {"rate too high", pcm(1, 400000, 16), DSERR_BADFORMAT},
        {"block size not the frame size", withBlockAlign(2), DSERR_BADFORMAT},
        {"bytes per second not the rate's", withBytesPerSecond(1000), DSERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        // Non-null to begin with, so a refusal must be seen to clear it.
        IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(uintptr_t{1});
        // 4000 bytes is no whole number of 6-byte frames for 24-bit stereo, yet that case is
        // accepted: the size need not be a multiple of the frame.
        EXPECT_EQ(create(c.format, 4000, &buffer), c.result) << c.what;
        if (c.result == DS_OK) {
            ASSERT_NE(buffer, nullptr) << c.what;
            buffer->Release();
        } else {
            EXPECT_EQ(buffer, nullptr) << c.what;
        }
    }
}

TEST_F(DirectSoundTest, RefusesAbsurdSizesAndMalformedDescriptions) {
    WAVEFORMATEX format = pcm(2, 22050, 16);
    IDirectSoundBuffer* buffer = nullptr;
    // Refused are nothing at all, one byte under the smallest size of 4, one byte over the largest
    // size of 0x0FFFFFFF, and the largest number the field can hold.
    for (DWORD bytes : {0u, 3u, 0x10000000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(create(format, bytes, &buffer), DSERR_INVALIDPARAM) << bytes;
        EXPECT_EQ(buffer, nullptr);
    }
    ASSERT_EQ(create(format, 0x0FFFFFFF, &buffer), DS_OK); // the largest: storage comes at Lock
    buffer->Release();

    DSBUFFERDESC desc = staticBuffer(&format, 4000);
    // From here on each case has one thing wrong, and the description is rebuilt before the next
    // so that faults do not add up.
    desc.dwSize = 36;
    EXPECT_EQ(directSound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    desc = staticBuffer(nullptr, 4000);
    EXPECT_EQ(directSound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    desc = staticBuffer(&format, 4000);
    // A primary buffer is described without size and format, as openOutput does it; with both
    // filled in it is refused.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    EXPECT_EQ(directSound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(directSound->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, PrimaryFormatNeedsThePriorityLevelAndLinearPcm) {
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(directSound->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    WAVEFORMATEX stereo = pcm(2, 44100, 16);
    WAVEFORMATEX adpcm = stereo;
    adpcm.wFormatTag = 2;

    // The fixture opened the device at the priority level, so it has to be lowered first to see
    // SetFormat refused for that reason.
    ASSERT_EQ(directSound->SetCooperativeLevel(testWindow(), DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(primary->SetFormat(&stereo), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(directSound->SetCooperativeLevel(testWindow(), DSSCL_PRIORITY), DS_OK);
    // Tried at the priority level, so that the error is about the format and not about the level.
    EXPECT_EQ(primary->SetFormat(&adpcm), DSERR_BADFORMAT);
    EXPECT_EQ(primary->SetFormat(&stereo), DS_OK);
    // The primary buffer carries the output's settings here and cannot itself be played.
    EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DSERR_INVALIDCALL);
    primary->Release();

    EXPECT_EQ(directSound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    EXPECT_EQ(directSound->SetCooperativeLevel(testWindow(), 7), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, LockGivesTheWholeBufferAsOneRegionFromOffsetZero) {
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(create(pcm(2, 22050, 16), 4000, &buffer), DS_OK);
    LPVOID part1 = nullptr;
    // The second region's pointer and size start out non-zero, to show that Lock clears them when
    // the region does not wrap.
    LPVOID part2 = reinterpret_cast<LPVOID>(uintptr_t{1});
    DWORD bytes1 = 0;
    DWORD bytes2 = 1;
    ASSERT_EQ(buffer->Lock(0, 4000, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_NE(part1, nullptr);
    EXPECT_EQ(bytes1, 4000u);
    EXPECT_EQ(part2, nullptr);
    EXPECT_EQ(bytes2, 0u);
    EXPECT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);

    // A region past the end wraps to the start.
    LPVOID wrap1 = nullptr;
    LPVOID wrap2 = nullptr;
    // 3996 + 8 reaches 4 bytes past the end of 4000, so the region splits into the last 4 bytes
    // and the first 4.
    ASSERT_EQ(buffer->Lock(3996, 8, &wrap1, &bytes1, &wrap2, &bytes2, 0), DS_OK);
    // Compared with the address from the first lock: the storage must stay where it is between
    // locks.
    EXPECT_EQ(wrap1, static_cast<BYTE*>(part1) + 3996);
    EXPECT_EQ(bytes1, 4u);
    EXPECT_EQ(wrap2, part1);
    EXPECT_EQ(bytes2, 4u);
    EXPECT_EQ(buffer->Unlock(wrap1, bytes1, wrap2, bytes2), DS_OK);

    // Three refusals: an offset equal to the size, a length greater than the buffer, and a region
    // that wraps while the caller gives no place for its second part.
    EXPECT_EQ(buffer->Lock(4000, 4, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 4001, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(3996, 8, &part1, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    // Memory that does not belong to the buffer must be refused by Unlock.
    BYTE elsewhere[4];
    EXPECT_EQ(buffer->Unlock(elsewhere, 4, nullptr, 0), DSERR_INVALIDPARAM);
    buffer->Release();
}

TEST_F(DirectSoundTest, PlayStopAndPositionFollowDirectSound) {
    // 11025 samples of 2 bytes make 22050 bytes, so in this test RATE is also the buffer's size in
    // bytes.
    IDirectSoundBuffer* buffer = filledBuffer(directSound, pcm(1, RATE, 16),
                                              std::vector<int16_t>(RATE / 2)); // half a second
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(statusOf(buffer), 0u);

    // Looping, so that the buffer cannot run out before Stop is called.
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(statusOf(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // The position moves only as output is mixed, so right after Play it may still be 0.
    ASSERT_TRUE(waitFor([&] { return positionOf(buffer) > 0; }));
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(statusOf(buffer), 0u);
    DWORD stoppedAt = positionOf(buffer);
    EXPECT_GT(stoppedAt, 0u);
    // The position falls on a whole frame, which is 2 bytes for 16-bit mono.
    EXPECT_EQ(stoppedAt % 2, 0u);

    // Play goes on from where Stop left it; SetCurrentPosition(0) rewinds.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(statusOf(buffer), DSBSTATUS_PLAYING);
    EXPECT_GE(positionOf(buffer), stoppedAt);
    ASSERT_EQ(buffer->Stop(), DS_OK);
    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    EXPECT_EQ(positionOf(buffer), 0u);
    // RATE equals the size in bytes, so this is the first offset past the end.
    EXPECT_EQ(buffer->SetCurrentPosition(RATE), DSERR_INVALIDPARAM);

    // Played once to its end, it stops and the next Play starts from the beginning.
    ASSERT_EQ(buffer->SetCurrentPosition(RATE - 1000), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Only 1000 bytes, or 500 samples, were left: about 23 ms of playing.
    ASSERT_TRUE(waitUntilStopped(buffer));
    EXPECT_EQ(positionOf(buffer), 0u);
    buffer->Release();
}

TEST_F(DirectSoundTest, ALoopingBufferGoesOnPastItsEnd) {
    // 1102 samples, or 2204 bytes. Polling every 2 ms looks many times in each pass, so the
    // position is seen to fall back when the buffer wraps.
    IDirectSoundBuffer* buffer = filledBuffer(directSound, pcm(1, RATE, 16),
                                              std::vector<int16_t>(RATE / 20)); // 50 ms
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD last = 0;
    bool wrapped = false;
    ASSERT_TRUE(waitFor([&] {
        DWORD now = positionOf(buffer);
        wrapped = now < last;
        last = now;
        // Also ends the wait if the buffer stopped, so that a failure to loop shows at once in the
        // checks below and not after the full 10 seconds.
        return wrapped || !(statusOf(buffer) & DSBSTATUS_PLAYING);
    }));
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(statusOf(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

    // New samples while it plays: it plays on.
    LPVOID part1 = nullptr;
    DWORD bytes1 = 0;
    // RATE / 20 * 2 is the buffer's whole 2204 bytes, so the region being played is certainly
    // among those locked.
    ASSERT_EQ(buffer->Lock(0, RATE / 20 * 2, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    EXPECT_EQ(statusOf(buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    buffer->Release();
}

TEST(DirectSoundLifetime, BuffersOutliveTheDirectSoundObject) {
    IDirectSound* directSound = openOutput();
    ASSERT_NE(directSound, nullptr);
    IDirectSoundBuffer* buffer =
        filledBuffer(directSound, pcm(1, RATE, 16), std::vector<int16_t>(RATE / 10));
    ASSERT_NE(buffer, nullptr);
    // The count is 0 although a buffer is alive: buffers do not add to the count the caller sees,
    // yet must go on working afterwards.
    EXPECT_EQ(directSound->Release(), 0u);

    EXPECT_EQ(buffer->AddRef(), 2u);
    EXPECT_EQ(buffer->Release(), 1u);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(statusOf(buffer), DSBSTATUS_PLAYING);
    // Released right after Play, most likely while still sounding; letting go of a playing buffer
    // has to work too.
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST(DirectSoundOutput, ThePrimaryFormatSetsTheMixingRate) {
    // Neither rate is the default of 22050, so a rate that was ignored could not pass by chance.
    for (DWORD rate : {11025u, 44100u}) {
        IDirectSound* directSound = openOutput(rate);
        ASSERT_NE(directSound, nullptr);
        directSound->Release();
        testing_sound::RecordedOutput output = testing_sound::readRecordedOutput(OUTPUT);
        ASSERT_TRUE(output.valid);
        EXPECT_EQ(output.rate, rate);
        EXPECT_EQ(output.channels, 2u);
    }
}

TEST(DirectSoundOutput, APlayedBufferIsHeardOnItsChannels) {
    // One signal per channel; for stereo each sample is followed by a zero, which leaves the right
    // channel silent.
    const std::vector<float> tone = toneOf(RATE / 8, 441, 0.5f);
    struct Case {
        const char* what;
        WORD channels;
        bool left;
        bool right;
    } cases[] = {{"mono", 1, true, true}, {"stereo, left only", 2, true, false}};
    for (const Case& c : cases) {
        std::vector<float> signal;
        for (float s : tone) {
            signal.push_back(s);
            if (c.channels == 2)
                signal.push_back(0.0f);
        }
        IDirectSound* directSound = openOutput();
        ASSERT_NE(directSound, nullptr);
        IDirectSoundBuffer* buffer =
            filledBuffer(directSound, pcm(c.channels, RATE, 16), toSamples(signal));
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        ASSERT_TRUE(waitUntilStopped(buffer));
        buffer->Release();
        directSound->Release();

        testing_sound::RecordedOutput output = testing_sound::readRecordedOutput(OUTPUT);
        ASSERT_TRUE(output.valid);
        ASSERT_EQ(output.channels, 2u);
        for (unsigned channel : {0u, 1u}) {
            std::vector<float> recorded = channelOf(output, channel);
            // The tone begins at an unknown place in the recording, so bestCorrelation searches
            // for it and start tells where it fits best. The energy is then measured over that
            // stretch alone.
            size_t start = 0;
            double correlation = bestCorrelation(recorded, tone, &start);
            bool heard = channel == 0 ? c.left : c.right;
            if (heard) {
                EXPECT_GT(correlation, 0.95) << c.what << ", channel " << channel;
                EXPECT_GT(energyOf(recorded, start, start + tone.size()), 10.0);
            } else {
                // A silent channel is measured over the whole recording, so sound leaking in
                // anywhere would show.
                EXPECT_LT(energyOf(recorded, 0, recorded.size()), 1e-3)
                    << c.what << ", channel " << channel;
            }
        }
    }
}

// The primary buffer's volume is the output's: -20 dB leaves a tenth of the amplitude, a
// hundredth of the energy; volumes beyond silence and the sound's own level are refused.
TEST(DirectSoundOutput, ThePrimaryVolumeScalesEverySound) {
    const std::vector<float> tone = toneOf(RATE / 8, 441, 0.5f);
    double energies[2] = {};
    // In hundredths of a decibel: -2000 is -20 dB, an amplitude of 10^(-20/20) = 0.1 and an energy
    // of 0.1 * 0.1 = 0.01.
    const LONG volumes[2] = {0, -2000};
    for (int i = 0; i < 2; ++i) {
        IDirectSound* directSound = openOutput();
        ASSERT_NE(directSound, nullptr);
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* primary = nullptr;
        ASSERT_EQ(directSound->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
        // One step outside the range at either end, -10001 and 1.
        EXPECT_EQ(primary->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
        EXPECT_EQ(primary->SetVolume(DSBVOLUME_MAX + 1), DSERR_INVALIDPARAM);
        ASSERT_EQ(primary->SetVolume(volumes[i]), DS_OK);
        // Released before the sound buffer exists: the volume belongs to the output and must
        // outlast this reference.
        primary->Release();
        IDirectSoundBuffer* buffer = filledBuffer(directSound, pcm(1, RATE, 16), toSamples(tone));
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        ASSERT_TRUE(waitUntilStopped(buffer));
        buffer->Release();
        directSound->Release();
        testing_sound::RecordedOutput output = testing_sound::readRecordedOutput(OUTPUT);
        ASSERT_TRUE(output.valid);
        std::vector<float> recorded = channelOf(output, 0);
        // Taken over the whole recording, so the comparison relies on each opening of the device
        // starting the recording afresh.
        energies[i] = energyOf(recorded, 0, recorded.size());
    }
    // Fatal, because the ratio below means nothing if the first pass recorded silence.
    ASSERT_GT(energies[0], 10.0);
    EXPECT_NEAR(energies[1] / energies[0], 0.01, 0.004);
}

// A sample format a buffer may come in: plain or extensible, and how a sample in -1..1 is
// written in it.
struct SampleFormatCase {
    const char* label;
    // Only 3 is treated apart by appendSample, which writes it as a float; the rest are written as
    // integers of the given number of bits.
    WORD tag;
    WORD bits;
    WORD channels;
    bool extensible;
};

// GoogleTest finds this by the argument's type and shows the label in its messages instead of the
// raw bytes of the struct.
void PrintTo(const SampleFormatCase& c, std::ostream* out) {
    *out << c.label;
}

// Appends one sample of one channel; the caller interleaves. The value must lie within -1..1.
void appendSample(std::vector<BYTE>& bytes, const SampleFormatCase& c, float value) {
    // Always writes 4 bytes, so a float case that reaches this function must have 32 bits.
    if (c.tag == 3) {
        BYTE raw[4];
        memcpy(raw, &value, sizeof raw);
        bytes.insert(bytes.end(), raw, raw + 4);
        return;
    }
    // 8-bit samples are unsigned with silence at 128: 0 gives 128, 0.5 gives 64 + 128 = 192, and
    // -1 gives 1.
    if (c.bits == 8) {
        bytes.push_back(BYTE(std::lround(value * 127) + 128));
        return;
    }
    // Scaled to the largest positive value of the width: for 24 bits 0.5 * 8388607 rounds to
    // 4194304, or 0x400000, stored as 00 00 40. The 64-bit type keeps the shift by 31 for 32-bit
    // samples from overflowing.
    int64_t scaled = std::llround(value * double((int64_t(1) << (c.bits - 1)) - 1));
    // Lowest byte first. The cast to unsigned makes a negative sample give its two's complement
    // bytes.
    for (int b = 0; b < c.bits / 8; ++b)
        bytes.push_back(BYTE(uint64_t(scaled) >> (8 * b)));
}

// The format record with its extensible tail when asked for: valid bits, the centred
// speakers, and the sub-format of the plain tag.
std::vector<BYTE> formatRecordOf(const SampleFormatCase& c) {
    WAVEFORMATEX format = pcm(c.channels, RATE, c.bits);
    format.wFormatTag = c.tag;
    // Returned as bytes because the extensible record is longer than WAVEFORMATEX; cbSize counts
    // the extra 22.
    std::vector<BYTE> record(sizeof format + (c.extensible ? 22 : 0));
    if (c.extensible) {
        format.wFormatTag = 0xFFFE;
        format.cbSize = 22;
        BYTE tail[22] = {BYTE(c.bits),
                         0,
                         BYTE(c.channels == 1 ? 4 : 3),
                         0,
                         0,
                         0,
                         BYTE(c.tag),
                         0,
                         0,
                         0,
                         0,
                         0,
                         0x10,
                         0,
                         0x80,
                         0,
                         0,
                         0xAA,
                         0,
                         0x38,
                         0x9B,
                         0x71};
        memcpy(record.data() + sizeof format, tail, sizeof tail);
    }
    // Copied last, once the tag and the extra size have their final values.
    memcpy(record.data(), &format, sizeof format);
    return record;
}

// Has no set-up of its own: the test opens and releases its device itself, as the recording has to
// be read after that.
class SampleFormats : public testing::TestWithParam<SampleFormatCase> {};

// A centred sound plays at the level it was recorded at on each channel, as DirectSound plays
// it: a mono buffer on both channels at full level, not panned down; every format converted to
// what the output takes.
TEST_P(SampleFormats, ACentredBufferPlaysAtFullLevelOnBothChannels) {
    const SampleFormatCase& c = GetParam();
    const std::vector<float> tone = toneOf(RATE / 8, 441, 0.5f);
    std::vector<BYTE> bytes;
    // Every channel gets the same sample, which is what makes the sound centred.
    for (float s : tone)
        for (WORD channel = 0; channel < c.channels; ++channel)
            appendSample(bytes, c, s);
    std::vector<BYTE> record = formatRecordOf(c);
    IDirectSound* directSound = openOutput();
    ASSERT_NE(directSound, nullptr);
    // The description points into record, which must stay alive and unresized until the buffer is
    // created.
    DSBUFFERDESC desc =
        staticBuffer(reinterpret_cast<WAVEFORMATEX*>(record.data()), DWORD(bytes.size()));
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(directSound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    LPVOID part1 = nullptr;
    DWORD bytes1 = 0;
    ASSERT_EQ(buffer->Lock(0, DWORD(bytes.size()), &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    memcpy(part1, bytes.data(), bytes1);
    ASSERT_EQ(buffer->Unlock(part1, bytes1, nullptr, 0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    ASSERT_TRUE(waitUntilStopped(buffer));
    // A buffer played to its end is back at the start, whatever the format it was converted from.
    EXPECT_EQ(positionOf(buffer), 0u);
    buffer->Release();
    directSound->Release();

    testing_sound::RecordedOutput output = testing_sound::readRecordedOutput(OUTPUT);
    ASSERT_TRUE(output.valid);
    ASSERT_EQ(output.channels, 2u);
    expectToneOnBothChannelsAtItsLevel(output, tone);
}

// The extensible format is taken for linear PCM and floats on the speakers a centred sound
// plays on, or none named; anything else stays refused.
TEST(DirectSoundFormats, ExtensibleRecordsAreCheckedWhole) {
    // Each case takes a good extensible record and overwrites the byte at offset at. Offset 16 is
    // the extra size, 18 the valid bits, 20 the speakers, and 24 to 39 the sub-format. The last
    // case writes the value already there, so its record is unchanged and is refused for its 64
    // bits alone.
    struct Case {
        const char* what;
        SampleFormatCase format;
        size_t at;
        BYTE value;
        HRESULT result;
    } cases[] = {
        {"24 valid bits of 32", {"", 1, 32, 1, true}, 18, 24, DS_OK},
        {"no speakers named", {"", 1, 16, 2, true}, 20, 0, DS_OK},
        {"more valid bits than stored", {"", 1, 16, 1, true}, 18, 20, DSERR_BADFORMAT},
        {"mono on the left speaker", {"", 1, 16, 1, true}, 20, 1, DSERR_BADFORMAT},
        {"ADPCM inside", {"", 1, 16, 1, true}, 24, 2, DSERR_BADFORMAT},
        {"a foreign sub-format", {"", 1, 16, 1, true}, 39, 0x72, DSERR_BADFORMAT},
        {"extra bytes too few", {"", 1, 16, 1, true}, 16, 21, DSERR_BADFORMAT},
        {"64-bit floats", {"", 3, 64, 1, true}, 0, 0xFE, DSERR_BADFORMAT},
    };
    IDirectSound* directSound = openOutput();
    ASSERT_NE(directSound, nullptr);
    for (const Case& c : cases) {
        std::vector<BYTE> record = formatRecordOf(c.format);
        record[c.at] = c.value;
        DSBUFFERDESC desc = staticBuffer(reinterpret_cast<WAVEFORMATEX*>(record.data()), 4000);
        // Null for each case, so the release below applies only to a buffer made for this one.
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(directSound->CreateSoundBuffer(&desc, &buffer, nullptr), c.result) << c.what;
        if (buffer)
            buffer->Release();
    }
    directSound->Release();
}

// The label becomes part of the test's name, so labels must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, SampleFormats,
                         testing::Values(SampleFormatCase{"Mono8", 1, 8, 1, false},
                                         SampleFormatCase{"Mono16", 1, 16, 1, false},
                                         SampleFormatCase{"Stereo8", 1, 8, 2, false},
                                         SampleFormatCase{"Stereo16", 1, 16, 2, false},
                                         SampleFormatCase{"Mono24", 1, 24, 1, false},
                                         SampleFormatCase{"Stereo32", 1, 32, 2, false},
                                         SampleFormatCase{"MonoFloat", 3, 32, 1, false},
                                         SampleFormatCase{"ExtensibleMono16", 1, 16, 1, true},
                                         SampleFormatCase{"ExtensibleStereo24", 1, 24, 2, true},
                                         SampleFormatCase{"ExtensibleMono32", 1, 32, 1, true},
                                         SampleFormatCase{"ExtensibleStereoFloat", 3, 32, 2, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The starts of the bursts of sound in samples, found by their energy in 10 ms windows.
std::vector<size_t> burstStarts(const std::vector<float>& samples) {
    // 220 samples. A start is therefore known only to within one window, and samples left over at
    // the end that do not fill a window are not looked at.
    const size_t window = RATE / 100;
    std::vector<size_t> starts;
    bool loud = false;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        // Only a change from quiet to loud counts as a start, so two sounds are told apart only if
        // at least one quiet window lies between them.
        bool now = energyOf(samples, at, at + window) > 1.0;
        if (now && !loud)
            starts.push_back(at);
        loud = now;
    }
    return starts;
}

TEST(DirectSoundOutput, PlayAfterRewindingAPlayingBufferStartsItAgain) {
    // 40 ms of tone, then silence: each start of the sound is one burst in the output.
    std::vector<float> sound = toneOf(RATE * 4 / 10, 441, 0.5f);
    // The sound is 8820 samples long, 400 ms, of which the first 882 keep the tone.
    std::fill(sound.begin() + RATE * 4 / 100, sound.end(), 0.0f);
    struct Case {
        bool rewind;
        // Rewinding plays the tone a second time; without it, Play on a playing buffer just lets
        // it go on through the silence.
        size_t bursts;
    } cases[] = {{true, 2}, {false, 1}};
    for (const Case& c : cases) {
        IDirectSound* directSound = openOutput();
        ASSERT_NE(directSound, nullptr);
        IDirectSoundBuffer* buffer = filledBuffer(directSound, pcm(1, RATE, 16), toSamples(sound));
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        // In bytes: 2205 samples of 2 bytes are 4410, well past the tone's end at 1764. The
        // silence in between keeps the two bursts apart.
        const DWORD pastTheTone = RATE / 10 * 2; // 100 ms in
        ASSERT_TRUE(waitFor([&] { return positionOf(buffer) >= pastTheTone; }));
        // Some 300 ms of silence remain, so the buffer is still playing; had it ended, the next
        // Play would start it over even without the rewind.
        ASSERT_EQ(statusOf(buffer), DSBSTATUS_PLAYING);
        if (c.rewind) {
            ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        }
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        ASSERT_TRUE(waitUntilStopped(buffer));
        buffer->Release();
        directSound->Release();

        testing_sound::RecordedOutput output = testing_sound::readRecordedOutput(OUTPUT);
        ASSERT_TRUE(output.valid);
        EXPECT_EQ(burstStarts(channelOf(output, 0)).size(), c.bursts) << "rewind " << c.rewind;
    }
}

} // namespace
