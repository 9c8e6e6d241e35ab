// Presenting the back buffer: scaled into the window with its aspect kept, captured for
// tests, paced to the refresh rate; windowed, the back buffer then follows the client area.
#include "platform/display_test_settings.h"
#include "platform/gl_display.h"
#include "platform/screen_capture_request.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace {

// Reads the bound read framebuffer's pixels into a picture, rows top-down.
display_testing::Frame readFrame(int width, int height) {
    display_testing::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.rgb.resize(size_t(width) * height * 3);
    std::vector<uint8_t> rows(frame.rgb.size());
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[size_t(height - 1 - y) * stride], stride, &frame.rgb[size_t(y) * stride]);
    return frame;
}

} // namespace

SDL_Rect GlDisplay::presentViewport(int drawableWidth, int drawableHeight) const {
    if (!fullScreen_)
        return {0, 0, width_, height_};
    double scale = std::min(double(drawableWidth) / width_, double(drawableHeight) / height_);
    int w = std::max(1, int(width_ * scale + 0.5));
    int h = std::max(1, int(height_ * scale + 0.5));
    return {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
}

void GlDisplay::mapMouseTo(const SDL_Rect& viewport, int drawableWidth) {
    if (!fullScreen_ || (viewport.x == viewport_.x && viewport.y == viewport_.y &&
                         viewport.w == viewport_.w && viewport.h == viewport_.h))
        return;
    // The viewport is in drawable pixels, mouse positions in window coordinates.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window(), &windowWidth, &windowHeight);
    double toWindow = drawableWidth > 0 ? double(windowWidth) / drawableWidth : 1.0;
    setBackBufferMapping(hwnd_, width_, height_,
                         {int(viewport.x * toWindow), int(viewport.y * toWindow),
                          int(viewport.w * toWindow), int(viewport.h * toWindow)});
    viewport_ = viewport;
}

void GlDisplay::capture(int drawableWidth, int drawableHeight) {
    DisplayTestSettings& settings = displayTestSettings();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    display_testing::Frame window = readFrame(drawableWidth, drawableHeight);
    if (auto use = screen_capture::takeCaptureRequest())
        use(window);
    if (!settings.capture)
        return;
    settings.lastWindowFrame = std::move(window);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    settings.lastFrame = readFrame(width_, height_);
}

HRESULT GlDisplay::present() {
    drawHeld();
    if (FAILED(displayStatus()) || surfacesLost_ || !makeCurrent())
        return DDERR_SURFACELOST;
    SDL_Window* sdl = window();
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(sdl, &drawableWidth, &drawableHeight);
    SDL_Rect viewport = presentViewport(drawableWidth, drawableHeight);
    mapMouseTo(viewport, drawableWidth);

    state_.enable(GlCap::ScissorTest, false);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, drawableWidth, drawableHeight);
    // Black bars only where the picture leaves the window uncovered: a clear of the whole
    // window costs a software renderer a pass over every pixel.
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != drawableWidth ||
        viewport.h != drawableHeight) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    bool scaled = viewport.w != width_ || viewport.h != height_;
    int bottom = drawableHeight - viewport.y - viewport.h;
    glBlitFramebuffer(0, 0, width_, height_, viewport.x, bottom, viewport.x + viewport.w,
                      bottom + viewport.h, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    if (displayTestSettings().capture || screen_capture::capturePending())
        capture(drawableWidth, drawableHeight);
    SDL_GL_SwapWindow(sdl);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    pacer_.waitForNextPresent();
    if (!fullScreen_)
        followClientArea();

    DisplayTestSettings& settings = displayTestSettings();
    int present = ++settings.presents;
    if (settings.presentHook)
        settings.presentHook(present);
    return DD_OK;
}

void GlDisplay::followClientArea() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window(), &width, &height);
    // A minimised window has no client area; keep the last one.
    if (width < 1 || height < 1 || (width == width_ && height == height_))
        return;
    dropBackBuffer();
    width_ = width;
    height_ = height;
    makeBackBuffer(width, height);
}

std::vector<uint32_t> GlDisplay::readBackBuffer() {
    drawHeld();
    std::vector<uint32_t> pixels(size_t(width_) * height_);
    if (!makeCurrent())
        return pixels;
    std::vector<uint32_t> rows(pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    for (int y = 0; y < height_; ++y)
        std::copy_n(&rows[size_t(height_ - 1 - y) * width_], width_, &pixels[size_t(y) * width_]);
    return pixels;
}

void GlDisplay::writeBackBuffer(const std::vector<uint32_t>& pixels) {
    drawHeld();
    if (pixels.size() != size_t(width_) * height_ || !makeCurrent())
        return;
    std::vector<uint32_t> rows(pixels.size());
    for (int y = 0; y < height_; ++y)
        std::copy_n(&pixels[size_t(y) * width_], width_, &rows[size_t(height_ - 1 - y) * width_]);
    state_.bindTexture(colorTexture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    rows.data());
}
