// Key to screen: the time from a key going down to the first presented frame that shows what it
// did, in the real program on the system's clock at the presentation rate DUEL_REFRESH_HZ asks
// for; and the spread of the times between presents.
//
// The arena stands still; at a random moment within two steps a key is pressed, given to the
// program as the window system would give it: at the first look at the messages after that
// moment, which is when a present returns. The first present after it whose picture differs in
// the arena from the still picture before the press shows the effect. The key is then let go
// and the arena left to come to rest again. Two keys: "fire", tank 2's Ctrl, whose shell's
// first smoke shows in the step that takes the press; and "drive", tank 1's Up and Down in
// turn, whose tank gathers speed from standing, so that its first steps move it less than a
// pixel and the figure includes the steps until the motion shows.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/shell.h"
#include "bench/bench_modes.h"
#include "game/drawn_motion.h"
#include "platform/testing.h"
#include "resources/program_resources.h"

namespace {

using Clock = std::chrono::steady_clock;

// The arena between the statistics and the gauges (rows of an 800 by 600 picture); the overlay's
// numbers change by themselves.
constexpr int ARENA_TOP = 170, ARENA_BOTTOM = 430;
constexpr int CHANGED_PIXELS = 30;
// Presents with an unchanged arena before it counts as still, and the least time from a press to
// the next (a tank fires once in 0.6 s).
constexpr int STILL_PRESENTS = 12;
constexpr auto BETWEEN_PRESSES = std::chrono::milliseconds(800);
constexpr double PRESS_WITHIN_MS = 50;

// Pixels of the arena that differ by more than a little between two pictures of one size.
int changedPixels(const display_testing::Frame& a, const display_testing::Frame& b) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return a.width * a.height;
    int changed = 0;
    for (int y = ARENA_TOP; y < std::min(ARENA_BOTTOM, a.height); ++y)
        for (int x = 0; x < a.width; ++x) {
            size_t at = (size_t(y) * a.width + x) * 3;
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a.rgb[at + c]) - int(b.rgb[at + c])) > 24) {
                    ++changed;
                    break;
                }
        }
    return changed;
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

double deviation(const std::vector<double>& v) {
    double m = mean(v), squares = 0;
    for (double x : v)
        squares += (x - m) * (x - m);
    return v.empty() ? 0 : std::sqrt(squares / double(v.size()));
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

class LatencyRun {
  public:
    LatencyRun(int presses, bool fire) : presses_(presses), fire_(fire) {}

    void presented(int) {
        Clock::time_point shown = display_testing::lastPresentTime();
        if (lastShown_ != Clock::time_point{})
            intervals_.push_back(milliseconds(shown - lastShown_));
        lastShown_ = shown;
        const display_testing::Frame& frame = display_testing::lastFrame();
        switch (phase_) {
        case Phase::Settling:
            still_ = !previous_.rgb.empty() && changedPixels(frame, previous_) == 0
                         ? still_ + 1
                         : 0;
            previous_ = frame;
            if (still_ >= STILL_PRESENTS && Clock::now() - pressAt_ >= BETWEEN_PRESSES) {
                still_ = 0;
                reference_ = frame;
                std::uniform_real_distribution<double> within(0, PRESS_WITHIN_MS);
                pressAt_ = Clock::now() + std::chrono::microseconds(long(within(random_) * 1000));
                phase_ = Phase::Waiting;
            }
            break;
        case Phase::Waiting:
            if (Clock::now() >= pressAt_) {
                key_ = fire_                      ? SDL_SCANCODE_LCTRL
                       : (latencies_.size() % 2) ? SDL_SCANCODE_DOWN
                                                 : SDL_SCANCODE_UP;
                testing_win32::pressKey(key_);
                phase_ = Phase::Pressed;
            }
            break;
        case Phase::Pressed:
            if (changedPixels(frame, reference_) >= CHANGED_PIXELS) {
                latencies_.push_back(milliseconds(shown - pressAt_));
                testing_win32::releaseKey(key_);
                previous_ = frame;
                phase_ = Phase::Settling;
                if (int(latencies_.size()) >= presses_)
                    testing_win32::requestQuit();
            }
            break;
        }
    }

    void report() const {
        const char* rate = std::getenv("DUEL_REFRESH_HZ");
        std::printf("  %4s Hz, %-5s: key to screen %5.1f ms mean, %5.1f median, %5.1f 90th percentile "
                    "(%zu presses); present interval %5.2f ms mean, %5.2f ms deviation\n",
                    rate ? rate : "?", fire_ ? "fire" : "drive", mean(latencies_), percentile(latencies_, 0.5),
                    percentile(latencies_, 0.9), latencies_.size(), mean(intervals_),
                    deviation(intervals_));
    }

  private:
    enum class Phase { Settling, Waiting, Pressed };
    int presses_;
    bool fire_;
    Phase phase_ = Phase::Settling;
    int still_ = 0;
    SDL_Scancode key_ = SDL_SCANCODE_UP;
    display_testing::Frame previous_, reference_;
    Clock::time_point pressAt_, lastShown_;
    std::vector<double> latencies_, intervals_;
    std::mt19937 random_{2025};
};

} // namespace

int keyLatencyRun(int presses, const char* key) {
    bool fire = std::string(key) == "fire";
    if (!fire && std::string(key) != "drive")
        return 2;
    if (presses < 1 || chdir(DUEL_RUN_DIR) != 0)
        return 2;
    setModuleResources(&programResources);
    testing_win32::recordMessageBoxes(true);
    display_testing::captureFrames(true);
    // Both tanks are driven at this machine, as in the program's own match.
    drawTanksAhead(true, true);
    LatencyRun run(presses, fire);
    display_testing::onPresent([&](int present) { run.presented(present); });
    char commandLine[] = "";
    int code = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    display_testing::onPresent(nullptr);
    display_testing::captureFrames(false);
    run.report();
    return code;
}
