// How many times a long sound is held while it loads: the peak resident memory of the load
// over the size of its samples. The buffer keeps its samples and OpenAL its own copy; nothing
// else may hold them. DUEL_SOUND_MIB sets the size (32 MiB unless told; make sound-memory
// loads 255 MiB, the longest a buffer takes).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing_sound.h"
#include "sound/wave_sound.h"
#include "tests/support/test_files.h"

namespace {

class RecordedOutput : public testing::Environment {
    void SetUp() override {
        ASSERT_TRUE(testing_sound::recordOutputTo(
            std::filesystem::absolute("wave_memory_output.wav").string()));
    }
};
const testing::Environment* const recordedOutput =
    testing::AddGlobalTestEnvironment(new RecordedOutput);

HWND testWindow() {
    return reinterpret_cast<HWND>(uintptr_t{0x1000});
}

size_t soundBytes() {
    const char* mib = std::getenv("DUEL_SOUND_MIB");
    return size_t(mib ? std::atoi(mib) : 32) << 20;
}

// A field of /proc/self/status in KiB.
long statusKib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// Writing 5 to clear_refs sets the peak resident memory back to what is resident now.
bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

void putLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char(value >> (8 * i)));
}

// A WAVE file of channels-channel 16-bit PCM at 22 050 Hz with bytes of samples, a sawtooth.
void writeLongWave(const std::string& path, WORD channels, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    putLe(out, uint32_t(36 + bytes), 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, WAVE_FORMAT_PCM, 2);
    putLe(out, channels, 2);
    putLe(out, 22050, 4);
    putLe(out, 22050u * 2 * channels, 4);
    putLe(out, 2 * channels, 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, uint32_t(bytes), 4);
    std::vector<char> block(1 << 16);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = char(i * 7);
    for (size_t done = 0; done < bytes; done += block.size())
        out.write(block.data(), std::streamsize(std::min(block.size(), bytes - done)));
}

struct CopiesCase {
    const char* label;
    WORD channels;
    // The samples as the file holds them, and OpenAL's copy: stereo as it is, mono doubled.
    double held;
};

void PrintTo(const CopiesCase& c, std::ostream* out) {
    *out << c.label;
}

class LongSound : public testing::TestWithParam<CopiesCase> {
  protected:
    TemporaryWorkingDirectory directory;
};

TEST_P(LongSound, IsHeldByTheBufferAndOpenALOnly) {
    const size_t bytes = soundBytes();
    writeLongWave("LONG.WAV", GetParam().channels, bytes);
    IDirectSound* directSound = nullptr;
    ASSERT_EQ(startSound(testWindow(), &directSound), S_OK);
    IDirectSoundBuffer* slot = nullptr;
    const long before = statusKib("VmRSS:");
    ASSERT_TRUE(resetPeak());
    ASSERT_EQ(loadWaveBuffer(testWindow(), "LONG.WAV", &slot, directSound), S_OK);
    const double peak = double(statusKib("VmHWM:") - before) * 1024 / double(bytes);
    ASSERT_NE(slot, nullptr);
    slot->Release();
    stopSound(&directSound);
    std::printf("%s, %zu MiB of samples: peak %.2f times their size over the resident memory "
                "before the load (%.0f MiB)\n",
                GetParam().label, bytes >> 20, peak, peak * double(bytes >> 20));
#ifndef __SANITIZE_ADDRESS__
    // Freed blocks wait in the sanitizer's quarantine there: only the plain build compares.
    EXPECT_LT(peak, GetParam().held + 0.25);
#endif
}

INSTANTIATE_TEST_SUITE_P(Layouts, LongSound,
                         testing::Values(CopiesCase{"Stereo", 2, 2.0}, CopiesCase{"Mono", 1, 3.0}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
