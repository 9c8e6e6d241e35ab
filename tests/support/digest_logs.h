// The digest logs the network programs write for the tests (DUEL_TEST_DIGEST_LOG): read back,
// compared step by step, and how long after one side the other knew each step's digest.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace digest_logs {

struct Entry {
    uint64_t digest = 0;
    int64_t ms = 0; // the wall clock's milliseconds when the side knew it
};
using Log = std::map<uint32_t, Entry>;

// A folder of the test's own for the logs, removed with the object.
class Folder {
  public:
    Folder();
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // The switch that has a program write the named log here.
    std::string env(const std::string& name) const;
    Log read(const std::string& name) const;

  private:
    std::string path_;
};

struct Comparison {
    uint32_t common = 0;    // steps in both
    uint32_t differing = 0; // of those, with another digest
    uint32_t missing = 0;   // steps from first to last that the log lacks
};
// The log against the reference over the steps first to last, both included.
Comparison compare(const Log& reference, const Log& log, uint32_t first, uint32_t last);
// The median of how much later the log knew each common step from `first` on; 0 without any.
int64_t medianDelayMs(const Log& reference, const Log& log, uint32_t first);

} // namespace digest_logs
