/*
 * Prints a progress bar with an estimate of the time left, redrawn in place on a terminal and
 * written as separate lines to anything else.
 */
#include "replay/export_progress.h"

#include <unistd.h>

namespace {

constexpr int BAR_WIDTH = 40;
constexpr auto REDRAW_EVERY = std::chrono::milliseconds(100);

} // namespace

ExportProgress::ExportProgress(std::FILE* out, uint32_t total)
    : out(out), total(total ? total : 1), terminal(isatty(fileno(out)) == 1) {}

std::string ExportProgress::line(uint32_t done, uint32_t total, double secondsLeft) {
    double share = total ? double(done) / total : 1;
    // done must not exceed total, or the number of dots would go negative. 50 of 200 gives 10
    // marks, 30 dots and 25%.
    int filled = static_cast<int>(share * BAR_WIDTH);
    std::string bar = "[" + std::string(filled, '#') + std::string(BAR_WIDTH - filled, '.') + "]";
    char tail[64];
    if (secondsLeft < 0) {
        std::snprintf(tail, sizeof tail, " %3d%%", static_cast<int>(share * 100));
    } else {
        long left = static_cast<long>(secondsLeft + 0.5);
        std::snprintf(tail, sizeof tail, " %3d%%  %ld:%02ld left", static_cast<int>(share * 100),
                      left / 60, left % 60);
    }
    return bar + tail;
}

void ExportProgress::update(uint32_t done) {
    auto now = std::chrono::steady_clock::now();
    double elapsed = std::chrono::duration<double>(now - started).count();
    // Assumes the average pace so far: 50 of 200 after 10 seconds leaves 30 seconds. With nothing
    // done there is no pace yet, and -1 makes line omit the time.
    double left = done > 0 ? elapsed * (total - done) / done : -1;
    if (terminal) {
        // The final count is drawn even inside the interval, so the bar ends full.
        if (now - drawn < REDRAW_EVERY && done < total)
            return;
        drawn = now;
        std::fprintf(out, "\r%s  ", line(done, total, left).c_str());
    } else {
        // The product is widened because done * 10 overflows 32 bits once done is above 429496729.
        int tenth = static_cast<int>(uint64_t(done) * 10 / total);
        if (tenth == lastTenth)
            return;
        lastTenth = tenth;
        std::fprintf(out, "%s\n", line(done, total, left).c_str());
    }
    std::fflush(out);
}

void ExportProgress::finish() {
    if (terminal)
        std::fprintf(out, "\n");
    std::fflush(out);
}
