// What a long play holds over time: particles and shells in the arena at every frame, and at
// chosen frames the resident memory, the objects the display and sound layers hold, and the
// real time the frame steps took.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing_display.h"
#include "platform/testing_sound.h"

namespace soak {

// Bytes of this process's memory resident now.
int64_t residentBytes();

// Under AddressSanitizer freed memory waits in a quarantine of some hundred megabytes before it
// is used again, so resident memory climbs by design; leaks are LeakSanitizer's to find there.
#ifdef __SANITIZE_ADDRESS__
constexpr bool RESIDENT_MEMORY_SETTLES = false;
#else
constexpr bool RESIDENT_MEMORY_SETTLES = true;
#endif

struct ArenaCounts {
    int particles = 0;
    int shells = 0;
};
// The particles and shells in the match's Playfield (none before the match is placed).
ArenaCounts arenaCounts();

struct Sample {
    int present = 0;
    int64_t residentBytes = 0;
    display_testing::HeldObjects display;
    testing_sound::HeldSound sound;
    // The largest counts of the frames since the previous sample.
    int peakParticles = 0;
    int peakShells = 0;
};
Sample sampleNow(int present);

class Census {
  public:
    // A sample at present 1 and every `sampleEvery` presents; the step time every `timeEvery`.
    Census(int sampleEvery, int timeEvery);

    void frame(int present);

    const std::vector<Sample>& samples() const { return samples_; }
    // Seconds of real time per `timeEvery` presents, block by block.
    const std::vector<double>& blockSeconds() const { return blockSeconds_; }
    int peakParticles() const { return peakParticles_; }
    int peakShells() const { return peakShells_; }

    // The figures as a table, one line per sample.
    std::string report() const;

  private:
    int sampleEvery_;
    int timeEvery_;
    std::vector<Sample> samples_;
    std::vector<double> blockSeconds_;
    std::chrono::steady_clock::time_point blockStart_;
    int peakParticles_ = 0;
    int peakShells_ = 0;
    ArenaCounts sincePeak_;
};

} // namespace soak
