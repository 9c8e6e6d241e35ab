/*
 * Sets up and tears down the OpenGL side of a display: a context on an SDL window and the target
 * that frames are drawn into. create makes the object and start does the work in a fixed order:
 * context, limits, size, draw target, pacing, then a first black swap. The target is the window
 * itself (direct_, with framebuffer_ 0) or a framebuffer object. Draws may be held back, and they
 * have to reach the old target before it is dropped. The textures, framebuffers and renderbuffers
 * are also counted in heldObjectCounts, so making and deleting must keep the counts in step.
 */
#include "platform/gl_display.h"

#include <cstring>
#include <utility>

#include "platform/d3dx.h"
#include "platform/display_test_settings.h"
#include "platform/gl_extensions.h"
#include "platform/held_objects.h"
#include "platform/pixel_format.h"
#include "platform/video_memory.h"
#include "platform/window_internal.h"

namespace {

constexpr int LARGEST_TEXTURE_SIDE = 4096;

// A context older than OpenGL 3.0 doesn't know these two queries and leaves the zeros in place, so
// it counts as 0.0 and fails the test.
bool versionAtLeast(int major, int minor) {
    GLint have[2] = {0, 0};
    glGetIntegerv(GL_MAJOR_VERSION, &have[0]);
    glGetIntegerv(GL_MINOR_VERSION, &have[1]);
    return have[0] > major || (have[0] == major && have[1] >= minor);
}

bool coversDesktop(SDL_Window* window, const SDL_Rect& bounds) {
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    return x == bounds.x && y == bounds.y && width == bounds.w && height == bounds.h;
}

// Full screen without a mode switch: a borderless window covering the desktop.
void coverDesktop(SDL_Window* window, int displayIndex) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(displayIndex, &bounds) != 0)
        return;
    SDL_SetWindowBordered(window, SDL_FALSE);
    // A window that covers the desktop already (a desktop of the back buffer's size) is left as
    // it is: SDL waits a tenth of a second for a full-screen request to change the window.
    if (coversDesktop(window, bounds))
        return;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The window system takes a moment to make the change; presents before then would be cut.
    for (int wait = 0; wait < 50; ++wait) {
        int width = 0, height = 0;
        // The new size arrives through window events, so they are pumped on each round. After 50
        // rounds of 2 ms, about a tenth of a second, start goes on regardless.
        SDL_PumpEvents();
        SDL_GetWindowSize(window, &width, &height);
        if (width == bounds.w && height == bounds.h)
            break;
        SDL_Delay(2);
    }
}

} // namespace

std::shared_ptr<GlDisplay> GlDisplay::create(const DisplayRequest& request, HRESULT& result) {
    std::shared_ptr<GlDisplay> display(new GlDisplay);
    // Counted before start runs, because the destructor takes one off displays even when start has
    // failed. displaysMade therefore includes failed attempts.
    ++heldObjectCounts().displays;
    ++heldObjectCounts().displaysMade;
    result = display->start(request);
    if (FAILED(result))
        return nullptr;
    return display;
}

HRESULT GlDisplay::start(const DisplayRequest& request) {
    SDL_Window* window = sdlWindowOf(request.window);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return DDERR_INVALIDPARAMS;
    hwnd_ = request.window;
    // The window is kept by its id, not by pointer: window() looks it up on each call and gets
    // null once SDL has destroyed it.
    windowId_ = SDL_GetWindowID(window);
    fullScreen_ = request.fullScreen;
    colorBits_ = request.colorBits;
    depthBuffer_ = request.depthBuffer;
    displayIndex_ = SDL_GetWindowDisplayIndex(window);
    if (displayIndex_ < 0)
        displayIndex_ = 0;
    if (SDL_GetDesktopDisplayMode(displayIndex_, &desktopMode_) != 0)
        return D3DXERR_INITFAILED;
    desktopModeChanges_ = displayTestSettings().desktopModeChanges;

    // Attributes count only if set before the context is created. They ask for at least 2.1 with
    // the compatibility profile; the driver may give more, and the check below insists on 3.2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    context_ = SDL_GL_CreateContext(window);
    if (!context_)
        return D3DXERR_INITFAILED;
    if (SDL_GL_MakeCurrent(window, context_) != 0)
        return D3DXERR_INITFAILED;
    if (!versionAtLeast(3, 2))
        return D3DXERR_INITFAILED;

    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // A driver that allows 16384 is reported as 4096, one that allows 2048 as 2048. The
    // full-screen check below uses the driver's own figure.
    maxTextureSide_ = largest < LARGEST_TEXTURE_SIDE ? largest : LARGEST_TEXTURE_SIDE;
    GLint largestTarget = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largestTarget);
    compressedTextures_ = hasExtension("GL_EXT_texture_compression_s3tc");
    videoMemory_ = queryVideoMemory();

    if (fullScreen_) {
        width_ = request.width;
        height_ = request.height;
        if (width_ > largestTarget || height_ > largestTarget || width_ > largest ||
            height_ > largest)
            return DDERR_INVALIDPARAMS;
        coverDesktop(window, displayIndex_);
    } else {
        SDL_GL_GetDrawableSize(window, &width_, &height_);
        clearBackBufferMapping(hwnd_);
    }
    if (width_ < 1 || height_ < 1)
        return DDERR_INVALIDPARAMS;
    backFormat_ = colorBits_ == 16 ? FORMAT_R5G6B5 : FORMAT_X8R8G8B8;

    // followWindow chooses between window and framebuffer object by renderScale_ and
    // windowHasDepth_, so both are set first. backBufferMade_ is still false, which makes this
    // first call build the target.
    state_.start();
    renderScale_ = chooseRenderScale(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    windowHasDepth_ = windowDepthBits() > 0;
    if (!followWindow())
        return D3DXERR_INITFAILED;
    choosePacing(request.refreshRate);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    GLbitfield depth = depthBuffer_ ? GL_DEPTH_BUFFER_BIT : 0;
    if (framebuffer_)
        glClear(GL_COLOR_BUFFER_BIT | depth);
    // One black picture on the window: OpenGL takes the window's new size from it on.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | (direct_ ? depth : 0));
    SDL_GL_SwapWindow(window);
    bindDrawTarget();
    return DD_OK;
}

GlDisplay::~GlDisplay() {
    display_testing::HeldObjects& held = heldObjectCounts();
    --held.displays;
    if (!context_)
        return;
    // Lowered whether or not the context can be made current. The back buffer's own counts are
    // lowered by dropBackBuffer, or by hand in the else branch.
    held.glTextures -= int(images_.size()) + (scratchImage_ ? 1 : 0);
    // With the window gone the context goes with everything it holds.
    if (makeCurrent()) {
        for (auto& entry : images_)
            glDeleteTextures(1, &entry.second.texture);
        if (scratchImage_)
            glDeleteTextures(1, &scratchImage_);
        dropBackBuffer();
        if (fullScreen_)
            clearBackBufferMapping(hwnd_);
    } else {
        held.glFramebuffers -= framebuffer_ ? 1 : 0;
        held.glTextures -= colorTexture_ ? 1 : 0;
        held.glRenderbuffers -= depthRenderbuffer_ ? 1 : 0;
    }
    if (SDL_GL_GetCurrentContext() == context_)
        SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(context_);
}

SDL_Window* GlDisplay::window() const {
    return SDL_GetWindowFromID(windowId_);
}

bool GlDisplay::makeCurrent() {
    SDL_Window* sdl = window();
    if (!sdl || !context_)
        return false;
    if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != sdl) {
        if (SDL_GL_MakeCurrent(sdl, context_) != 0)
            return false;
    }
    return true;
}

// The same holder may call this repeatedly and keep its draws waiting. Another holder's are put
// out first, so the drawing order is kept.
void GlDisplay::holdDraws(HeldDraws* holder) {
    if (heldDraws_ != holder)
        drawHeld();
    heldDraws_ = holder;
}

void GlDisplay::drawHeld() {
    // The pointer is cleared before the call, so if the holder's drawing leads back here it finds
    // nothing held and doesn't recurse.
    if (HeldDraws* holder = std::exchange(heldDraws_, nullptr))
        holder->drawHeld();
}

// Drops the pointer without drawing. The display doesn't own the holder, so one that goes away has
// to call this first.
void GlDisplay::forgetHeldDraws(HeldDraws* holder) {
    if (heldDraws_ == holder)
        heldDraws_ = nullptr;
}

bool GlDisplay::makeBackBuffer() {
    backBufferMade_ = true;
    state_.matrices = GlMatrices::Unknown;
    // framebuffer_ stays 0 here, so code that binds it reaches the window without a case of its
    // own.
    if (direct_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    glGenFramebuffers(1, &framebuffer_);
    ++heldObjectCounts().glFramebuffers;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenTextures(1, &colorTexture_);
    ++heldObjectCounts().glTextures;
    state_.bindTexture(colorTexture_);
    GLenum internalFormat = colorBits_ == 16 ? GL_RGB565 : GL_RGB8;
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width_, height_, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    // Depth alone: the game never clears or tests a stencil.
    if (depthBuffer_) {
        glGenRenderbuffers(1, &depthRenderbuffer_);
        ++heldObjectCounts().glRenderbuffers;
        glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthRenderbuffer_);
    }
    state_.bindTexture(0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Held draws go out first, while the target they were meant for still exists. Names that are 0 are
// skipped and all are zeroed at the end, so a second call in a row deletes nothing more.
void GlDisplay::dropBackBuffer() {
    drawHeld();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    display_testing::HeldObjects& held = heldObjectCounts();
    if (framebuffer_) {
        glDeleteFramebuffers(1, &framebuffer_);
        --held.glFramebuffers;
    }
    if (colorTexture_) {
        // OpenGL may hand out the same name again, so the state cache must not go on believing
        // that it is bound.
        state_.forgetTexture(colorTexture_);
        glDeleteTextures(1, &colorTexture_);
        --held.glTextures;
    }
    if (depthRenderbuffer_) {
        glDeleteRenderbuffers(1, &depthRenderbuffer_);
        --held.glRenderbuffers;
    }
    framebuffer_ = colorTexture_ = depthRenderbuffer_ = 0;
    backBufferMade_ = false;
}

// Leaves the window's framebuffer bound, so the draw target has to be bound again afterwards. bits
// stays 0 if the query fails, which counts as no depth buffer.
int GlDisplay::windowDepthBits() const {
    GLint bits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
    return bits;
}
