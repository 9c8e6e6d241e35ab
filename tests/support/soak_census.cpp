/*
 * Gathers figures frame by frame and prints them as text. Census::frame is called once per
 * present, counting from 1; it updates the peaks each time, and at its two intervals stores a
 * sample or closes a block of timed frames. report only formats what has been stored, so frames
 * after the last full block do not appear in its timings.
 */
#include "tests/support/soak_census.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "game/match_scene.h"
#include "playfield/playfield.h"
#include "tank/tank.h"

namespace soak {

namespace {

int lengthOf(const ObjectList& list) {
    int length = 0;
    for (ObjectListNode* node = list.head; node; node = node->next)
        ++length;
    return length;
}

} // namespace

// statm counts in pages, with the resident count as its second number, hence the page size factor.
// If the file cannot be read the result is 0.
int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

ArenaCounts arenaCounts() {
    Playfield* playfield = tank1.playfield;
    if (!playfield)
        return {};
    return {lengthOf(playfield->particles), lengthOf(playfield->projectiles)};
}

Sample sampleNow(int present) {
    Sample sample;
    sample.present = present;
    sample.residentBytes = residentBytes();
    sample.display = display_testing::heldObjects();
    sample.sound = testing_sound::heldSound();
    return sample;
}

// Both intervals are used as divisors, so neither may be 0. The first block's time runs from here,
// not from the first frame.
Census::Census(int sampleEvery, int timeEvery)
    : sampleEvery_(sampleEvery), timeEvery_(timeEvery),
      blockStart_(std::chrono::steady_clock::now()) {}

void Census::frame(int present) {
    ArenaCounts counts = arenaCounts();
    peakParticles_ = std::max(peakParticles_, counts.particles);
    peakShells_ = std::max(peakShells_, counts.shells);
    sincePeak_.particles = std::max(sincePeak_.particles, counts.particles);
    sincePeak_.shells = std::max(sincePeak_.shells, counts.shells);
    // With sampleEvery_ 100, samples fall at presents 1, 100 and 200, and the one at 200 carries
    // the peaks of frames 101 to 200.
    if (present == 1 || present % sampleEvery_ == 0) {
        Sample sample = sampleNow(present);
        sample.peakParticles = sincePeak_.particles;
        sample.peakShells = sincePeak_.shells;
        samples_.push_back(sample);
        // Only the peaks since the last sample start again; peakParticles_ and peakShells_ cover
        // the whole run.
        sincePeak_ = {};
    }
    if (present % timeEvery_ == 0) {
        auto now = std::chrono::steady_clock::now();
        blockSeconds_.push_back(std::chrono::duration<double>(now - blockStart_).count());
        blockStart_ = now;
    }
}

std::string Census::report() const {
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "%9s %9s %9s %6s %8s %6s %6s %5s %7s\n", "present", "rss_MiB",
                  "particles", "shells", "surfaces", "gl_tex", "gl_fbo", "al_dev", "al_buf");
    text += line;
    for (const Sample& s : samples_) {
        std::snprintf(line, sizeof line, "%9d %9.1f %9d %6d %8d %6d %6d %5d %7d\n", s.present,
                      double(s.residentBytes) / (1024.0 * 1024.0), s.peakParticles, s.peakShells,
                      s.display.textureSurfaces, s.display.glTextures,
                      s.display.glFramebuffers + s.display.glRenderbuffers, s.sound.devices,
                      s.sound.buffers);
        text += line;
    }
    for (size_t block = 0; block < blockSeconds_.size(); ++block) {
        // With timeEvery_ 1000, block 1 is labelled frames 1001-2000, and 25 s for it gives 25.00
        // ms a step.
        std::snprintf(line, sizeof line, "frames %d-%d: %.1f s (%.2f ms a frame step)\n",
                      int(block) * timeEvery_ + 1, int(block + 1) * timeEvery_,
                      blockSeconds_[block], 1000.0 * blockSeconds_[block] / timeEvery_);
        text += line;
    }
    return text;
}

} // namespace soak
