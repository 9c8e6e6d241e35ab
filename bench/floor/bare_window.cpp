// The floors of start-up and of paced presenting on this renderer: a program of its own with
// nothing of the game, linked to SDL2 and OpenGL alone, that opens an 800x600 OpenGL window.
//   duel_bare_window first-frame <report>   presents one frame with a textured quad (so that
//                                           the renderer compiles a shader, as any frame needs),
//                                           writes the monotonic time then and the number of
//                                           shared libraries loaded, and ends
//   duel_bare_window paced <frames>         presents frames at 40 Hz, each a textured quad over
//                                           the whole window with the depth test on, and prints
//                                           the processor time of all its threads
// The software renderer gets four threads unless LP_NUM_THREADS says otherwise, as the game's
// layer gives it.
#include <GL/gl.h>
#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;
constexpr int PACED_HERTZ = 40;
constexpr int TEXTURE_SIDE = 256;

// The distinct shared objects mapped into this process.
size_t sharedLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> paths;
    for (std::string line; std::getline(maps, line);) {
        size_t at = line.find('/');
        if (at != std::string::npos && line.find(".so", at) != std::string::npos)
            paths.insert(line.substr(at));
    }
    return paths.size();
}

double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    bool open() {
        setenv("LP_NUM_THREADS", "4", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return false;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH,
                                  HEIGHT, SDL_WINDOW_OPENGL);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (context)
            SDL_GL_SetSwapInterval(0);
        return context != nullptr;
    }

    ~Window() {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// A texture of the given side with a pattern of texels, bound and enabled.
GLuint makeTexture(int side) {
    std::vector<GLubyte> texels(size_t(side) * side * 4);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = GLubyte((i * 37) ^ (i >> 7));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glEnable(GL_TEXTURE_2D);
    return texture;
}

// A quad modulated by the vertex colour, from -extent to extent in both directions.
void drawQuad(float extent) {
    glBegin(GL_TRIANGLE_FAN);
    glColor3f(1, 1, 1);
    glTexCoord2f(0, 0);
    glVertex2f(-extent, -extent);
    glTexCoord2f(1, 0);
    glVertex2f(extent, -extent);
    glTexCoord2f(1, 1);
    glVertex2f(extent, extent);
    glTexCoord2f(0, 1);
    glVertex2f(-extent, extent);
    glEnd();
}

int firstFrame(const char* reportPath) {
    Window bare;
    if (!bare.open())
        return 1;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLuint texture = makeTexture(2);
    drawQuad(0.5f);
    SDL_GL_SwapWindow(bare.window);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    glDeleteTextures(1, &texture);
    FILE* file = std::fopen(reportPath, "w");
    if (!file)
        return 1;
    std::fprintf(file, "%.9f %zu\n", double(now.tv_sec) + double(now.tv_nsec) * 1e-9,
                 sharedLibraries());
    return std::fclose(file) == 0 ? 0 : 1;
}

int paced(int frames) {
    Window bare;
    if (frames < 1 || !bare.open())
        return 1;
    GLuint texture = makeTexture(TEXTURE_SIDE);
    glEnable(GL_DEPTH_TEST);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / PACED_HERTZ));
    double cpuStart = processSeconds();
    auto start = std::chrono::steady_clock::now();
    auto next = start;
    for (int frame = 0; frame < frames; ++frame) {
        SDL_PumpEvents();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawQuad(1.0f);
        SDL_GL_SwapWindow(bare.window);
        next += period;
        std::this_thread::sleep_until(next);
    }
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    double cpu = processSeconds() - cpuStart;
    glDeleteTextures(1, &texture);
    std::printf("  %4dx%-4d %-18s %4d frames in %5.2f s (%5.1f fps), %5.1f%% of a core, "
                "%zu libraries\n",
                WIDTH, HEIGHT, "bare window", frames, wall.count(), frames / wall.count(),
                100 * cpu / wall.count(), sharedLibraries());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "first-frame") == 0)
        return firstFrame(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "paced") == 0)
        return paced(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: duel_bare_window first-frame <report> | paced <frames>\n");
    return 2;
}
