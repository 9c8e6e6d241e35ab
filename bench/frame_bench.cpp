// Whole frames through the layer (update, scene, statistics text, present), and the same
// frames drawn with bare OpenGL on the same window, case by case.
#include <SDL.h>

#include <map>
#include <memory>

#include "bench/figures.h"
#include "bench/frame_cases.h"
#include "bench/game_session.h"
#include "bench/samples.h"
#include "playfield/smoke_puff.h"

namespace {

constexpr int FRAMES = 200;
constexpr int BARE_WARMUP_FRAMES = 10;

std::map<std::string, RecordedFrame>& recordedFrames() {
    static std::map<std::string, RecordedFrame> frames;
    return frames;
}

void setFigure(benchmark::State& state, FrameFigure& figure, const Samples& samples,
               double particles) {
    figure = {samples.quantile(0.5), samples.quantile(0.1), samples.quantile(0.9), particles};
    state.counters["fps_median"] = 1 / figure.medianSeconds;
    state.counters["ms_median"] = figure.medianSeconds * 1e3;
    state.counters["ms_p10"] = figure.lowSeconds * 1e3;
    state.counters["ms_p90"] = figure.highSeconds * 1e3;
    state.counters["particles"] = particles;
}

void layerFrames(benchmark::State& state, const FrameCase* frameCase) {
    settleFrames(*frameCase);
    Samples samples;
    double particles = 0;
    for (auto _ : state) {
        topUp(frameCase->load);
        samples.add(timed(state, stepFrame));
        particles += puffCount;
    }
    setFigure(state, figures().frames[frameCase->name], samples,
              particles / double(samples.size()));
    recordedFrames()[frameCase->name] = recordFrame();
}

void bareFrames(benchmark::State& state, const FrameCase* frameCase) {
    const RecordedFrame& frame = recordedFrames()[frameCase->name];
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext layerContext = SDL_GL_GetCurrentContext();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    {
        BareFrame bare(window, width, height, frame, statisticsText());
        if (!bare.ready()) {
            state.SkipWithError("no bare OpenGL context");
        } else {
            for (int warmup = 0; warmup < BARE_WARMUP_FRAMES; ++warmup)
                bare.drawFrame();
            Samples samples;
            for (auto _ : state)
                samples.add(timed(state, [&] { bare.drawFrame(); }));
            double particles = figures().frames[frameCase->name].particles;
            setFigure(state, figures().bare[frameCase->name], samples, particles);
        }
    }
    SDL_GL_MakeCurrent(window, layerContext);
}

[[maybe_unused]] const bool registered = [] {
    for (const FrameCase& frameCase : FRAME_CASES) {
        std::string name = frameCase.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        benchmark::RegisterBenchmark(("Frame/" + name).c_str(), layerFrames, &frameCase)
            ->Iterations(FRAMES)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Bare/" + name).c_str(), bareFrames, &frameCase)
            ->Iterations(FRAMES)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
