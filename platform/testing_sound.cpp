/*
 * Points OpenAL Soft at a configuration that writes the mix to a wave file, and parses such a file
 * back into float samples. A test calls recordOutputTo before any device is requested, plays its
 * sounds, and reads the file once the device has closed. The other functions pass straight to the
 * sound layer's internals.
 */
#include "platform/testing_sound.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/dsound_internal.h"

namespace testing_sound {

namespace {

// Reads little-endian. The cast through uint8_t keeps a byte of 0x80 or more from being
// sign-extended over the higher bytes; the caller makes sure four bytes are there.
uint32_t word32(const std::vector<char>& bytes, size_t at) {
    auto byte = [&](size_t i) { return (uint32_t)(uint8_t)bytes[at + i]; };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

uint16_t word16(const std::vector<char>& bytes, size_t at) {
    return (uint16_t)((uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8);
}

const uint16_t PCM_TAG = 1;
const uint16_t EXTENSIBLE_TAG = 0xFFFE;

} // namespace

bool recordOutputTo(const std::string& path) {
    if (audioDeviceWasRequested())
        return false;
    std::string configPath = path + ".conf";
    std::ofstream config(configPath, std::ios::trunc);
    // 16-bit samples, stereo; the rate is left to the primary buffer's format.
    config << "drivers=wave\n"
              "channels=stereo\n"
              "sample-type=int16\n"
              "period_size=512\n"
              "[wave]\n"
              "file="
           << path << "\n";
    // Closing flushes the text, so a failed write shows in the check that follows.
    config.close();
    if (!config)
        return false;
    return setenv("ALSOFT_CONF", configPath.c_str(), 1) == 0;
}

void makeDeviceOpenFail(bool fail) {
    setAudioDeviceOpenFails(fail);
}

RecordedOutput readRecordedOutput(const std::string& path) {
    RecordedOutput output;
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || word32(bytes, 0) != 0x46464952 || word32(bytes, 8) != 0x45564157)
        return output;
    unsigned bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t id = word32(bytes, at);
        size_t size = word32(bytes, at + 4);
        size_t data = at + 8;
        // A chunk that claims more than the file holds is cut to the bytes present, so a file that
        // ends early still yields its samples.
        size = std::min(size, bytes.size() - data);
        if (id == 0x20746d66 && size >= 16) { // "fmt "
            uint16_t tag = word16(bytes, data);
            if (tag != PCM_TAG && tag != EXTENSIBLE_TAG)
                return output;
            output.channels = word16(bytes, data + 2);
            output.rate = word32(bytes, data + 4);
            bits = word16(bytes, data + 14);
        } else if (id == 0x61746164) { // "data"
            // The format chunk must come before the data, otherwise bits is still 0. On this
            // return valid stays false even though rate and channels may be filled in.
            if (bits != 16 || output.channels == 0)
                return output;
            for (size_t i = 0; i + 1 < size; i += 2)
                output.samples.push_back((int16_t)word16(bytes, data + i) / 32768.0f);
            output.valid = true;
            return output;
        }
        // Chunks are padded to an even length: one of 5 bytes with data at 20 is followed by the
        // next at 26.
        at = data + size + (size & 1);
    }
    return output;
}

bool playPosition(IDirectSoundBuffer* buffer, DWORD* position) {
    return soundBufferPosition(buffer, position);
}

HeldSound heldSound() {
    return heldSoundObjects();
}

} // namespace testing_sound
