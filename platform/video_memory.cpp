/*
 * Asks the driver for its memory size through up to three OpenGL or GLX extensions in turn and
 * takes the first positive answer. A source that is absent or reports zero passes the question on,
 * and a fixed 256 MiB ends the chain.
 */
#include "platform/video_memory.h"

#include <SDL.h>

#include <cstring>

#include "platform/gl_api.h"
#include "platform/gl_extensions.h"

#include <GL/glx.h>
#include <GL/glxext.h>

namespace {

constexpr uint64_t USUAL_VIDEO_MEMORY = 256ull << 20;
constexpr GLenum GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX = 0x9048;
constexpr GLenum TEXTURE_FREE_MEMORY_ATI = 0x87FC;

// The driver name is tested first, so GLX is consulted only when SDL itself runs on X11.
bool onGlx() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0 && glXGetCurrentContext() != nullptr;
}

} // namespace

uint64_t queryVideoMemory() {
    unsigned int megabytes = 0;
    auto queryRenderer = onGlx() ? reinterpret_cast<PFNGLXQUERYCURRENTRENDERERINTEGERMESAPROC>(
                                       SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"))
                                 : nullptr;
    if (queryRenderer && queryRenderer(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes) && megabytes > 0)
        return uint64_t(megabytes) << 20;
    // Four entries, since the ATI query writes four integers; only the first is read.
    GLint kilobytes[4] = {0, 0, 0, 0};
    if (hasExtension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, kilobytes);
        // Widened before the shift: 4194304 KiB becomes 4 GiB, which 32 bits cannot hold.
        if (kilobytes[0] > 0)
            return uint64_t(kilobytes[0]) << 10;
    }
    if (hasExtension("GL_ATI_meminfo")) {
        // The free texture memory is the only figure this extension gives.
        glGetIntegerv(TEXTURE_FREE_MEMORY_ATI, kilobytes);
        if (kilobytes[0] > 0)
            return uint64_t(kilobytes[0]) << 10;
    }
    return USUAL_VIDEO_MEMORY;
}
