// The export's progress on the terminal: on a terminal a bar redrawn in place with the share
// done and the time left; elsewhere (a log) a line at each tenth.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ExportProgress {
  public:
    ExportProgress(std::FILE* out, uint32_t total);
    // After each frame written.
    void update(uint32_t done);
    // Ends the bar's line.
    void finish();

    // The bar's line for a share done and the seconds left (negative: not yet known).
    static std::string line(uint32_t done, uint32_t total, double secondsLeft);

  private:
    std::FILE* out;
    uint32_t total;
    bool terminal;
    int lastTenth = -1;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point drawn{};
};
