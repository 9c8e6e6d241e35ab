#include "platform/render_scale.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/gl_api.h"

namespace {

// A paced frame of the game is a few milliseconds of rasterising: more threads only wake
// for it and cost their start-up on every frame.
constexpr const char* SOFTWARE_RENDERER_THREADS = "4";

// The renderer's name, from a context on a hidden window of its own: the window's buffers are
// chosen when it is made, before the display's context exists. Asked once.
const std::string& probedRenderer() {
    static const std::string name = [] {
        std::string found;
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!probe)
            return found;
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
            if (const GLubyte* renderer = glGetString(GL_RENDERER))
                found = reinterpret_cast<const char*>(renderer);
            SDL_GL_MakeCurrent(previousWindow, previousContext);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
        return found;
    }();
    return name;
}

// The scale DUEL_RENDER_SCALE asks for, if it names one.
std::optional<RenderScale> chosenRenderScale() {
    const char* chosen = std::getenv("DUEL_RENDER_SCALE");
    if (chosen && std::strcmp(chosen, "screen") == 0)
        return RenderScale::Screen;
    if (chosen && std::strcmp(chosen, "picture") == 0)
        return RenderScale::Picture;
    return std::nullopt;
}

bool showsOnlyStretchedPicture(bool fullScreenStyle, int width, int height) {
    SDL_DisplayMode desktop{};
    if (!fullScreenStyle || SDL_GetDesktopDisplayMode(0, &desktop) != 0 ||
        (desktop.w == width && desktop.h == height))
        return false;
    // A scale asked for spares the probe.
    std::optional<RenderScale> chosen = chosenRenderScale();
    RenderScale scale = chosen ? *chosen : chooseRenderScale(probedRenderer().c_str());
    return scale == RenderScale::Picture;
}

} // namespace

bool isSoftwareRenderer(const char* renderer) {
    if (!renderer)
        return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(renderer, name))
            return true;
    return false;
}

RenderScale chooseRenderScale(const char* renderer) {
    if (std::optional<RenderScale> chosen = chosenRenderScale())
        return *chosen;
    return isSoftwareRenderer(renderer) ? RenderScale::Picture : RenderScale::Screen;
}

void prepareOpenGlWindow(bool fullScreenStyle, int width, int height) {
    // llvmpipe reads its thread count when it starts, which is when the first window is made.
    setenv("LP_NUM_THREADS", SOFTWARE_RENDERER_THREADS, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE,
                        showsOnlyStretchedPicture(fullScreenStyle, width, height) ? 0 : 24);
}
