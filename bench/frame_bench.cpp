// Whole frames of the program (update, scene, statistics text, present), and the floor: many
// frames of it recorded, and drawn again in turn through the layer and by bare OpenGL straight
// into the window. All three in rounds, after one round of each untimed, so that they meet the
// same load on a busy machine and a renderer that has compiled its shaders, and the recorded
// ones the same frames, whose fill varies from one to the next.
#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <optional>

#include "bench/figures.h"
#include "bench/frame_cases.h"
#include "bench/game_session.h"
#include "bench/layer_replay.h"
#include "bench/samples.h"
#include "playfield/smoke_puff.h"

namespace {

constexpr int RECORDED_FRAMES = 24;
constexpr int ROUNDS = 10;
// The program's own frames a round: 100 in all.
constexpr int PROGRAM_FRAMES = 10;
constexpr double TRIM = 0.05;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

FrameFigure figureOf(const Samples& wall, const Samples& cpu, double particles) {
    return {wall.quantile(0.5), wall.quantile(0.1), wall.quantile(0.9),
            cpu.mean(),         particles,          wall.trimmedMean(TRIM)};
}

// Times each of a round's frames, wall and drawing-thread processor time; the round's total.
template <class Draw> double timeRound(size_t frames, Samples& wall, Samples& cpu, Draw&& draw) {
    double total = 0;
    for (size_t frame = 0; frame < frames; ++frame) {
        double cpuStart = threadSeconds();
        auto start = std::chrono::steady_clock::now();
        draw(frame);
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        wall.add(elapsed.count());
        cpu.add(threadSeconds() - cpuStart);
        total += elapsed.count();
    }
    return total;
}

// The floor's frames with a context of their own, the layer's context made current again after.
class BareRounds {
  public:
    BareRounds(SDL_Window* window, const std::vector<RecordedFrame>& frames,
               const std::vector<std::vector<BareTextLine>>& text)
        : window_(window), layerContext_(SDL_GL_GetCurrentContext()) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        bare_.emplace(window, width, height, frames, text);
        backToLayer();
    }
    ~BareRounds() {
        bare_.reset();
        backToLayer();
    }
    bool ready() const { return bare_->ready(); }

    double drawRound(Samples& wall, Samples& cpu) {
        SDL_GL_MakeCurrent(window_, bare_->context());
        double total =
            timeRound(bare_->size(), wall, cpu, [&](size_t frame) { bare_->drawFrame(frame); });
        backToLayer();
        return total;
    }

  private:
    void backToLayer() { SDL_GL_MakeCurrent(window_, layerContext_); }

    SDL_Window* window_;
    SDL_GLContext layerContext_;
    std::optional<BareFrames> bare_;
};

// A round of the program's own frames, each topped up to the case's load outside the timing;
// the particles of each frame added up.
void programRound(const FrameCase& frameCase, Samples& wall, Samples& cpu, double& particles) {
    for (int frame = 0; frame < PROGRAM_FRAMES; ++frame) {
        topUp(frameCase.load);
        timeRound(1, wall, cpu, [](size_t) { stepFrame(); });
        particles += puffCount;
    }
}

void frames(benchmark::State& state, const FrameCase* frameCase) {
    settleFrames(*frameCase);
    std::vector<RecordedFrame> recorded;
    std::vector<std::vector<BareTextLine>> text;
    double particles = 0;
    for (int frame = 0; frame < RECORDED_FRAMES; ++frame) {
        topUp(frameCase->load);
        recorded.push_back(recordFrame());
        text.push_back(statisticsText());
        particles += puffCount;
    }
    particles /= RECORDED_FRAMES;
    BareRounds bare(SDL_GL_GetCurrentWindow(), recorded, text);
    if (!bare.ready()) {
        state.SkipWithError("no bare OpenGL context with a depth buffer on the window");
        return;
    }
    Samples programWall, programCpu, layerWall, layerCpu, bareWall, bareCpu;
    double programParticles = 0;
    // One round of each untimed: the renderer compiles the floor's shaders on its first frames.
    {
        Samples unused[6];
        double uncounted = 0;
        programRound(*frameCase, unused[4], unused[5], uncounted);
        timeRound(recorded.size(), unused[0], unused[1],
                  [&](size_t frame) { replayThroughLayer(recorded[frame]); });
        bare.drawRound(unused[2], unused[3]);
    }
    std::vector<double> roundRatios;
    for (auto _ : state) {
        programRound(*frameCase, programWall, programCpu, programParticles);
        double layer = timeRound(recorded.size(), layerWall, layerCpu,
                                 [&](size_t frame) { replayThroughLayer(recorded[frame]); });
        state.SetIterationTime(layer);
        roundRatios.push_back(layer / bare.drawRound(bareWall, bareCpu));
    }
    std::sort(roundRatios.begin(), roundRatios.end());
    FrameFigure& layer = figures().replay[frameCase->name];
    FrameFigure& reference = figures().bare[frameCase->name];
    figures().frames[frameCase->name] =
        figureOf(programWall, programCpu, programParticles / (ROUNDS * PROGRAM_FRAMES));
    layer = figureOf(layerWall, layerCpu, particles);
    reference = figureOf(bareWall, bareCpu, particles);
    RatioFigure& ratio = figures().ratios[frameCase->name];
    ratio = {layer.meanSeconds / reference.meanSeconds, roundRatios.front(), roundRatios.back()};
    state.counters["particles"] = particles;
    state.counters["program_fps"] = 1 / figures().frames[frameCase->name].medianSeconds;
    state.counters["layer_ms"] = layer.meanSeconds * 1e3;
    state.counters["bare_ms"] = reference.meanSeconds * 1e3;
    state.counters["ratio"] = ratio.ratio;
    state.counters["layer_cpu_ms"] = layer.cpuSeconds * 1e3;
    state.counters["bare_cpu_ms"] = reference.cpuSeconds * 1e3;
}

[[maybe_unused]] const bool registered = [] {
    for (const FrameCase& frameCase : FRAME_CASES) {
        std::string name = frameCase.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        benchmark::RegisterBenchmark(("Frame/" + name).c_str(), frames, &frameCase)
            ->Iterations(ROUNDS)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
