// The processor time of the whole program (every thread: the game's and the renderer's) while
// it presents paced, in normal play with both players firing.
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_modes.h"
#include "bench/frame_cases.h"
#include "bench/game_session.h"
#include "platform/testing.h"

namespace {

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

} // namespace

int pacedRun(int frames) {
    if (frames < 1)
        return 2;
    int code = runGame(SessionOptions{}, [&] {
        const FrameCase& normalPlay = FRAME_CASES[0];
        settleFrames(normalPlay);
        // Paced in real time: presents wait on the system's clock, and the steps follow it.
        testing_win32::useSystemClock();
        double cpuStart = processSeconds();
        auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames; ++frame) {
            topUp(normalPlay.load);
            stepFrame();
        }
        std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        double cpu = processSeconds() - cpuStart;
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(SDL_GL_GetCurrentWindow(), &width, &height);
        const char* scale = std::getenv("DUEL_RENDER_SCALE");
        std::printf("  %4dx%-4d %-18s %4d frames in %5.2f s (%5.1f fps), %5.1f%% of a core\n",
                    width, height, scale ? scale : "(the renderer's)", frames, wall.count(),
                    frames / wall.count(), 100 * cpu / wall.count());
    });
    return code;
}
