// Whole frames through the layer (update, scene, statistics text, present), with the same
// frame drawn by bare OpenGL on the same window in blocks between them, so that both meet the
// same load on a busy machine.
#include <SDL.h>

#include <ctime>
#include <optional>

#include "bench/figures.h"
#include "bench/frame_cases.h"
#include "bench/game_session.h"
#include "bench/samples.h"
#include "playfield/smoke_puff.h"

namespace {

constexpr int FRAMES = 200;
constexpr int BLOCK = 10;

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

FrameFigure figureOf(const Samples& wall, const Samples& cpu, double particles) {
    return {wall.quantile(0.5), wall.quantile(0.1), wall.quantile(0.9), cpu.mean(), particles};
}

// Bare frames drawn with their own context, the layer's context made current again after.
class BareBlocks {
  public:
    BareBlocks(SDL_Window* window, const RecordedFrame& frame)
        : window_(window), layerContext_(SDL_GL_GetCurrentContext()) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        bare_.emplace(window, width, height, frame, statisticsText());
        bare_->drawFrame();
        backToLayer();
    }
    ~BareBlocks() {
        bare_.reset();
        backToLayer();
    }
    bool ready() const { return bare_->ready(); }

    void drawBlock(Samples& wall, Samples& cpu) {
        SDL_GL_MakeCurrent(window_, bare_->context());
        for (int frame = 0; frame < BLOCK; ++frame) {
            double cpuStart = threadSeconds();
            auto start = std::chrono::steady_clock::now();
            bare_->drawFrame();
            std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            wall.add(elapsed.count());
            cpu.add(threadSeconds() - cpuStart);
        }
        backToLayer();
    }

  private:
    void backToLayer() { SDL_GL_MakeCurrent(window_, layerContext_); }

    SDL_Window* window_;
    SDL_GLContext layerContext_;
    std::optional<BareFrame> bare_;
};

void frames(benchmark::State& state, const FrameCase* frameCase) {
    settleFrames(*frameCase);
    RecordedFrame recorded = recordFrame();
    BareBlocks bare(SDL_GL_GetCurrentWindow(), recorded);
    if (!bare.ready()) {
        state.SkipWithError("no bare OpenGL context");
        return;
    }
    Samples wall, cpu, bareWall, bareCpu;
    double particles = 0;
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % BLOCK == 0)
            bare.drawBlock(bareWall, bareCpu);
        topUp(frameCase->load);
        double cpuStart = threadSeconds();
        wall.add(timed(state, stepFrame));
        cpu.add(threadSeconds() - cpuStart);
        particles += puffCount;
    }
    particles /= double(wall.size());
    FrameFigure& layer = figures().frames[frameCase->name];
    FrameFigure& reference = figures().bare[frameCase->name];
    layer = figureOf(wall, cpu, particles);
    reference = figureOf(bareWall, bareCpu, particles);
    state.counters["particles"] = particles;
    state.counters["fps"] = 1 / layer.medianSeconds;
    state.counters["ms"] = layer.medianSeconds * 1e3;
    state.counters["ms_p10"] = layer.lowSeconds * 1e3;
    state.counters["ms_p90"] = layer.highSeconds * 1e3;
    state.counters["bare_ms"] = reference.medianSeconds * 1e3;
    state.counters["ratio"] = layer.medianSeconds / reference.medianSeconds;
    state.counters["cpu_ms"] = layer.cpuSeconds * 1e3;
    state.counters["bare_cpu_ms"] = reference.cpuSeconds * 1e3;
}

[[maybe_unused]] const bool registered = [] {
    for (const FrameCase& frameCase : FRAME_CASES) {
        std::string name = frameCase.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        benchmark::RegisterBenchmark(("Frame/" + name).c_str(), frames, &frameCase)
            ->Iterations(FRAMES)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
