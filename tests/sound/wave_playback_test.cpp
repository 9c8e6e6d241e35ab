/*
 * Plays WAV files through the loader and the sound output and compares what came out with the tone
 * that went in. An environment sends the output to a recording before the first test runs. A
 * playing test starts sound, loads a file into a slot, plays it, waits for it to stop, releases it
 * and stops sound; only then does it read the recording. COM's initialisation count on the thread
 * is shared by the tests, so each one has to leave it balanced.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing_sound.h"
#include "sound/wave_sound.h"
#include "tests/support/recorded_signal.h"

namespace {

const std::string OUTPUT = std::filesystem::absolute("wave_playback_output.wav").string();

// Googletest runs SetUp once before the first test and owns the environment object, so nothing
// here deletes it.
class RecordedOutput : public testing::Environment {
    void SetUp() override { ASSERT_TRUE(testing_sound::recordOutputTo(OUTPUT)); }
};
const testing::Environment* const recordedOutput =
    testing::AddGlobalTestEnvironment(new RecordedOutput);

// The test files and the recorded output share this rate, so a recording can be compared with a
// tone sample by sample.
constexpr unsigned RATE = 22050;

// Not a real window, only a handle that is not null.
HWND testWindow() {
    return reinterpret_cast<HWND>(uintptr_t{0x1000});
}

std::string le16(uint16_t value) {
    return {(char)value, (char)(value >> 8)};
}

std::string le32(uint32_t value) {
    return le16((uint16_t)value) + le16((uint16_t)(value >> 16));
}

// Writes no pad byte after odd data, so callers pass data of even length.
std::string chunk(const std::string& id, const std::string& data) {
    return id + le32((uint32_t)data.size()) + data;
}

// One channel of 16 bits: 2 bytes a frame and RATE * 2 bytes a second. A tag other than PCM also
// gets the count of its extra bytes and the bytes themselves.
std::string waveFile(uint16_t tag, const std::string& extra, const std::string& data) {
    std::string format = le16(tag) + le16(1) + le32(RATE) + le32(RATE * 2) + le16(2) + le16(16);
    if (tag != WAVE_FORMAT_PCM)
        format += le16((uint16_t)extra.size()) + extra;
    return chunk("RIFF", "WAVE" + chunk("fmt ", format) + chunk("data", data));
}

// The file is written with a slash, but the name returned has the backslash that the loader is
// given in these tests.
std::string writeWave(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories("SOUNDS");
    std::ofstream("SOUNDS/" + name, std::ios::binary) << bytes;
    return "SOUNDS\\" + name;
}

// 441 Hz at 22050 samples a second makes a period of exactly 50 samples. RATE / 8 frames are 2756,
// an eighth of a second.
std::vector<float> toneOf(size_t frames) {
    std::vector<float> tone(frames);
    for (size_t i = 0; i < frames; ++i)
        tone[i] = 0.5f * (float)std::sin(2 * M_PI * 441.0 * (double)i / RATE);
    return tone;
}

// Rounds to signed 16 bits, low byte first: 0.25 becomes 8191.75, then 8192, stored as 00 20.
std::string samplesOf(const std::vector<float>& signal) {
    std::string bytes;
    for (float s : signal)
        bytes += le16((uint16_t)(int16_t)std::lround(s * 32767));
    return bytes;
}

DWORD statusOf(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    buffer->GetStatus(&status);
    return status;
}

// As the world plays a sound: a playing one is rewound, then played once.
void playLikeTheWorld(IDirectSoundBuffer* buffer) {
    // An exact comparison: a looping buffer also reports DSBSTATUS_LOOPING and would not be
    // rewound. Without the rewind, Play on a playing buffer would just let it run on.
    if (statusOf(buffer) == DSBSTATUS_PLAYING)
        buffer->SetCurrentPosition(0);
    buffer->Play(0, 0, 0);
}

// Output is written in real time; gives up after seconds.
bool waitUntilStopped(IDirectSoundBuffer* buffer) {
    // The tones last an eighth of a second, so ten seconds are reached only when playback hangs.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (statusOf(buffer) & DSBSTATUS_PLAYING) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::vector<float> leftOf(const testing_sound::RecordedOutput& output) {
    return channelOf(output, 0);
}

TEST(StartSound, SetsUpTheOutputAt22050HzStereoAndStopSoundEndsIt) {
    IDirectSound* directSound = nullptr;
    ASSERT_EQ(startSound(testWindow(), &directSound), S_OK);
    ASSERT_NE(directSound, nullptr);
    // S_FALSE means COM was already initialised here, yet the call still counts and needs its own
    // CoUninitialize.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE); // started COM on this thread
    CoUninitialize();
    EXPECT_EQ(stopSound(&directSound), 0);
    EXPECT_EQ(directSound, nullptr);
    EXPECT_EQ(CoInitialize(nullptr), S_OK); // and stopped it
    CoUninitialize();

    testing_sound::RecordedOutput output = testing_sound::readRecordedOutput(OUTPUT);
    ASSERT_TRUE(output.valid);
    EXPECT_EQ(output.rate, 22050u);
    EXPECT_EQ(output.channels, 2u);
}

TEST(StartSound, StopsAtComAlreadyStarted) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    IDirectSound* directSound = nullptr;
    EXPECT_EQ(startSound(testWindow(), &directSound), S_FALSE);
    EXPECT_EQ(directSound, nullptr);
    // Two calls, because the initialisation that gave S_FALSE counts as well as the test's own.
    CoUninitialize();
    CoUninitialize();
}

TEST(StartSound, WithoutAnAudioDeviceFailsAndEveryLoadLeavesItsSlot) {
    std::string name = writeWave("ZVUK3.WAV", waveFile(WAVE_FORMAT_PCM, "", samplesOf(toneOf(64))));
    testing_sound::makeDeviceOpenFail(true);
    IDirectSound* directSound = nullptr;
    EXPECT_EQ(startSound(testWindow(), &directSound), DSERR_NODRIVER);
    // Put back at once, so that later tests can open the device.
    testing_sound::makeDeviceOpenFail(false);
    EXPECT_EQ(directSound, nullptr);
    IDirectSoundBuffer* slots[2] = {};
    for (IDirectSoundBuffer*& slot : slots) {
        EXPECT_EQ(loadWaveBuffer(testWindow(), name.c_str(), &slot, directSound),
                  DSERR_UNINITIALIZED);
        EXPECT_EQ(slot, nullptr);
    }
    // startSound leaves COM initialised when the device fails, and no stopSound follows here to
    // end it.
    CoUninitialize();
}

// Covers four outcomes: a good file; a format DirectSound refuses, with no buffer; a missing file,
// with result 1; and a file cut in half, which fails but keeps its buffer because its headers are
// intact.
TEST(LoadWaveBuffer, LoadedSoundsPlayTheirFilesAndBadOnesStaySilent) {
    const std::vector<float> tone = toneOf(RATE / 8);
    const std::string samples = samplesOf(tone);
    const std::string whole = waveFile(WAVE_FORMAT_PCM, "", samples);
    struct Sound {
        std::string name;
        HRESULT result;
        bool buffer;
    } sounds[] = {
        {writeWave("ZVUK3.WAV", whole), S_OK, true},
        {writeWave("ADPCM.WAV", waveFile(2, "\x01\x02", samples)), DSERR_BADFORMAT, false},
        {"SOUNDS\\MISSING.WAV", 1, false},
        {writeWave("SHORT.WAV", whole.substr(0, whole.size() / 2)), E_FAIL, true},
    };
    IDirectSound* directSound = nullptr;
    ASSERT_EQ(startSound(testWindow(), &directSound), S_OK);
    IDirectSoundBuffer* slots[4] = {};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loadWaveBuffer(testWindow(), sounds[i].name.c_str(), &slots[i], directSound),
                  sounds[i].result)
            << sounds[i].name;
        EXPECT_EQ(slots[i] != nullptr, sounds[i].buffer) << sounds[i].name;
    }
    ASSERT_NE(slots[0], nullptr);
    ASSERT_NE(slots[3], nullptr);

    // The buffer of the short file has no samples: it plays nothing, then the good one plays.
    playLikeTheWorld(slots[3]);
    ASSERT_TRUE(waitUntilStopped(slots[3]));
    playLikeTheWorld(slots[0]);
    ASSERT_TRUE(waitUntilStopped(slots[0]));
    for (IDirectSoundBuffer* slot : slots)
        if (slot)
            slot->Release();
    stopSound(&directSound);

    testing_sound::RecordedOutput output = testing_sound::readRecordedOutput(OUTPUT);
    ASSERT_TRUE(output.valid);
    std::vector<float> left = leftOf(output);
    size_t start = 0;
    // Finds where the tone starts in the recording. The energy outside that stretch must then be
    // almost nothing, which shows that the short file added no sound of its own.
    EXPECT_GT(bestCorrelation(left, tone, &start), 0.95);
    double heard = energyOf(left, start, start + tone.size());
    EXPECT_GT(heard, 10.0);
    EXPECT_LT(energyOf(left, 0, left.size()) - heard, 1e-3);
}

// Files as a sound editor writes them (sox here), each a tone of amplitude 0.5: loaded by the
// game's loader, played on both channels at their level.
struct EditorFile {
    const char* label;
    const char* encoding;
};

// Without this, googletest would show the parameter as raw bytes in its messages.
void PrintTo(const EditorFile& file, std::ostream* out) {
    *out << file.label;
}

class EditorFiles : public testing::TestWithParam<EditorFile> {};

// Needs sox on the path. The synthesised tone has the frequency, length and amplitude of
// toneOf(RATE / 8), so that serves as the reference for each encoding.
TEST_P(EditorFiles, PlayAtTheirLevelOnBothChannels) {
    std::filesystem::create_directories("SOUNDS");
    const std::string command = std::string("sox -D -n -r 22050 ") + GetParam().encoding +
                                " SOUNDS/EDITED.WAV synth 0.125 sine 441 vol 0.5";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    IDirectSound* directSound = nullptr;
    ASSERT_EQ(startSound(testWindow(), &directSound), S_OK);
    IDirectSoundBuffer* slot = nullptr;
    // The name differs in case from the file on disk and uses a backslash; the loader has to find
    // it anyway.
    ASSERT_EQ(loadWaveBuffer(testWindow(), "SOUNDS\\edited.wav", &slot, directSound), S_OK);
    ASSERT_NE(slot, nullptr);
    playLikeTheWorld(slot);
    ASSERT_TRUE(waitUntilStopped(slot));
    slot->Release();
    stopSound(&directSound);

    testing_sound::RecordedOutput output = testing_sound::readRecordedOutput(OUTPUT);
    ASSERT_TRUE(output.valid);
    const std::vector<float> tone = toneOf(RATE / 8);
    expectToneOnBothChannelsAtItsLevel(output, tone);
}

INSTANTIATE_TEST_SUITE_P(
    Sox, EditorFiles,
    testing::Values(EditorFile{"Unsigned8Bit", "-b 8 -e unsigned-integer -c 1"},
                    EditorFile{"Signed16BitMono", "-b 16 -c 1"},
                    EditorFile{"Signed16BitStereo", "-b 16 -c 2"},
                    EditorFile{"Signed24BitExtensible", "-b 24 -c 1"},
                    EditorFile{"Signed32BitExtensible", "-b 32 -e signed-integer -c 2"},
                    EditorFile{"Float32Bit", "-b 32 -e floating-point -c 1"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
