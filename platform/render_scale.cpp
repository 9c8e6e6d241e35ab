#include "platform/render_scale.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A paced frame of the game is a few milliseconds of rasterising: more threads only wake
// for it and cost their start-up on every frame.
constexpr const char* SOFTWARE_RENDERER_THREADS = "4";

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
    if (const char* chosen = std::getenv("DUEL_RENDER_SCALE")) {
        std::string value = chosen;
        if (value == "screen")
            return RenderScale::Screen;
        if (value == "picture")
            return RenderScale::Picture;
    }
    return isSoftwareRenderer(renderer) ? RenderScale::Picture : RenderScale::Screen;
}

void prepareOpenGlWindow() {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // llvmpipe reads its thread count when it starts, which is when the first window is made.
    setenv("LP_NUM_THREADS", SOFTWARE_RENDERER_THREADS, 0);
}
