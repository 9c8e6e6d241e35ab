// Presenting: the picture drawn straight into the window (pixel for pixel, or at the window's
// resolution into its letterboxed part) or stretched from the back buffer; captured for tests
// and screenshots, paced to the refresh rate; windowed, the picture then follows the client area.
#include "platform/display_test_settings.h"
#include "platform/gl_display.h"
#include "platform/screen_capture_request.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace {

// Reads a rectangle of the bound read framebuffer (bottom-left origin) into a picture, rows
// top-down.
display_testing::Frame readFrame(const SDL_Rect& area) {
    display_testing::Frame frame;
    frame.width = area.w;
    frame.height = area.h;
    frame.rgb.resize(size_t(area.w) * area.h * 3);
    std::vector<uint8_t> rows(frame.rgb.size());
    // Rows are packed without padding: with the default alignment of 4, a row of 5 pixels would
    // take 16 bytes, not the 15 that stride expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, area.y, area.w, area.h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    size_t stride = size_t(area.w) * 3;
    for (int y = 0; y < area.h; ++y)
        std::copy_n(&rows[size_t(area.h - 1 - y) * stride], stride, &frame.rgb[size_t(y) * stride]);
    return frame;
}

} // namespace

// Scissored clears of the window around the picture: the black bars.
void GlDisplay::clearBars(const SDL_Rect& picture) {
    int windowWidth = drawableWidth_, windowHeight = drawableHeight_;
    int right = picture.x + picture.w, top = picture.y + picture.h;
    // The side bars take the full height, the other two just the picture's width, so none overlap.
    // A 1440x1080 picture at x 240 in a 1920x1080 window gives two bars 240 wide and two empty
    // ones, which are skipped.
    const SDL_Rect bars[] = {{0, 0, picture.x, windowHeight},
                             {right, 0, windowWidth - right, windowHeight},
                             {picture.x, 0, picture.w, picture.y},
                             {picture.x, top, picture.w, windowHeight - top}};
    glClearColor(0, 0, 0, 1);
    state_.enable(GlCap::ScissorTest, true);
    for (const SDL_Rect& bar : bars) {
        if (bar.w < 1 || bar.h < 1)
            continue;
        glScissor(bar.x, bar.y, bar.w, bar.h);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    state_.enable(GlCap::ScissorTest, false);
}

SDL_Rect GlDisplay::presentViewport(int drawableWidth, int drawableHeight) const {
    if (!fullScreen_)
        return {0, 0, width_, height_};
    // The smaller ratio keeps the whole picture visible: 640x480 on 1920x1080 gives min(3, 2.25),
    // so 1440x1080 at (240, 0).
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

void GlDisplay::capture() {
    DisplayTestSettings& settings = displayTestSettings();
    // Has to run before the swap, after which the window's back buffer is undefined. glReadBuffer
    // acts on the framebuffer bound for reading, so the bind comes first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    display_testing::Frame window = readFrame({0, 0, drawableWidth_, drawableHeight_});
    if (auto use = screen_capture::takeCaptureRequest())
        use(window);
    if (!settings.capture)
        return;
    settings.lastWindowFrame = std::move(window);
    // In direct mode framebuffer_ is 0 and target_ is the picture's part of the window, so this
    // reads the picture without its bars.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    settings.lastFrame = readFrame(target_);
}

void GlDisplay::stretchBackBuffer(const SDL_Rect& viewport) {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    SDL_Rect shown = toTarget(viewport);
    // The clear goes to the window, bound for drawing above. It also leaves the scissor test off,
    // which would otherwise cut the blit.
    clearBars(shown);
    bool scaled = viewport.w != width_ || viewport.h != height_;
    glBlitFramebuffer(0, 0, width_, height_, shown.x, shown.y, shown.x + shown.w, shown.y + shown.h,
                      GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
}

HRESULT GlDisplay::present() {
    drawHeld();
    if (FAILED(displayStatus()) || surfacesLost_ || !makeCurrent())
        return DDERR_SURFACELOST;
    SDL_Window* sdl = window();
    // Uses the size followWindow last took, not the window's present one, so the picture is shown
    // where it was laid out even if the window has changed meanwhile.
    SDL_Rect viewport = presentViewport(drawableWidth_, drawableHeight_);
    // Black bars only where the picture leaves the window uncovered: a clear of the whole
    // window costs a software renderer a pass over every pixel.
    if (direct_)
        clearBars(target_);
    else
        stretchBackBuffer(viewport);
    if (displayTestSettings().capture || screen_capture::capturePending())
        capture();
    screen_capture::deliverWrittenPngs();
    SDL_GL_SwapWindow(sdl);
    DisplayTestSettings& settings = displayTestSettings();
    settings.lastPresent = std::chrono::steady_clock::now();
    pacer_.waitForNextPresent();
    // Runs after the swap, so a new size takes effect between frames. It also binds the draw
    // target again, which the stretch and the capture replace with other bindings.
    followWindow();

    int present = ++settings.presents;
    if (settings.presentHook)
        settings.presentHook(present);
    return DD_OK;
}

// The next frame's target: windowed, the picture is the client area; full screen, the
// desktop's size decides where the picture lies and whether it is drawn straight in.
bool GlDisplay::followWindow() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window(), &width, &height);
    // A minimised window has no client area; keep the last one.
    if (width >= 1 && height >= 1) {
        drawableWidth_ = width;
        drawableHeight_ = height;
        if (!fullScreen_ && (width != width_ || height != height_)) {
            // Dropped before width_ and height_ change, so held draws still go out at the old
            // size. This also clears backBufferMade_, which forces the rebuild below.
            dropBackBuffer();
            width_ = width;
            height_ = height;
        }
    }
    SDL_Rect viewport = presentViewport(drawableWidth_, drawableHeight_);
    mapMouseTo(viewport, drawableWidth_);
    bool direct = drawsStraightIn(viewport);
    // A framebuffer object holds the picture at its own size from (0, 0); drawn straight in, it
    // lies where the viewport does. For 640x480 on 1920x1080 that is {0, 0, 640, 480} against
    // {240, 0, 1440, 1080}.
    SDL_Rect target = direct ? toTarget(viewport) : SDL_Rect{0, 0, width_, height_};
    bool made = true;
    if (!backBufferMade_ || direct != direct_ || !SDL_RectEquals(&target, &target_)) {
        dropBackBuffer();
        direct_ = direct;
        target_ = target;
        made = makeBackBuffer();
    }
    bindDrawTarget();
    return made;
}

bool GlDisplay::drawsStraightIn(const SDL_Rect& viewport) const {
    if (colorBits_ == 16 || (depthBuffer_ && !windowHasDepth_))
        return false;
    bool pixelForPixel = viewport.w == width_ && viewport.h == height_;
    return pixelForPixel || renderScale_ == RenderScale::Screen;
}

SDL_Rect GlDisplay::toTarget(const SDL_Rect& viewport) const {
    // For example, in a window 1080 high, a viewport at y 100 and 800 high starts 1080 - 100 - 800
    // = 180 from the bottom.
    return {viewport.x, drawableHeight_ - viewport.y - viewport.h, viewport.w, viewport.h};
}

void GlDisplay::bindDrawTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(target_.x, target_.y, target_.w, target_.h);
}

SDL_Rect GlDisplay::targetOf(const D3DRECT& rect) const {
    double scaleX = double(target_.w) / width_, scaleY = double(target_.h) / height_;
    // Edges are rounded, not sizes, so rectangles that touch still touch: at scale 2.25 an edge at
    // 3 lands on 7 for both neighbours.
    int left = int(rect.x1 * scaleX + 0.5), right = int(rect.x2 * scaleX + 0.5);
    int top = int(rect.y1 * scaleY + 0.5), bottom = int(rect.y2 * scaleY + 0.5);
    return {target_.x + left, target_.y + target_.h - bottom, right - left, bottom - top};
}

void GlDisplay::clearPicture(GLbitfield buffers, const D3DRECT* rects, DWORD count) {
    const D3DRECT whole = {0, 0, width_, height_};
    bool fillsTarget = target_.x == 0 && target_.y == 0 && target_.w == drawableWidth_ &&
                       target_.h == drawableHeight_;
    // glClear ignores the viewport, so drawing straight in with bars around the picture needs the
    // scissor even to clear all of it.
    if (count == 0 && (!direct_ || fillsTarget)) {
        state_.enable(GlCap::ScissorTest, false);
        glClear(buffers);
        return;
    }
    state_.enable(GlCap::ScissorTest, true);
    // With count 0 the loop runs once, for whole, and rects isn't read.
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        const D3DRECT& rect = count ? rects[i] : whole;
        // glScissor rejects a negative size and keeps the last box, so the clear would hit the
        // wrong area.
        if (rect.x2 <= rect.x1 || rect.y2 <= rect.y1)
            continue;
        SDL_Rect area = targetOf(rect);
        glScissor(area.x, area.y, area.w, area.h);
        glClear(buffers);
    }
    state_.enable(GlCap::ScissorTest, false);
}

std::vector<uint32_t> GlDisplay::readBackBuffer() {
    drawHeld();
    std::vector<uint32_t> pixels(size_t(width_) * height_);
    if (!makeCurrent())
        return pixels;
    std::vector<uint32_t> rows(size_t(target_.w) * target_.h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    if (direct_)
        glReadBuffer(GL_BACK);
    glReadPixels(target_.x, target_.y, target_.w, target_.h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 rows.data());
    // Each back-buffer pixel from the target pixel under its centre, rows top-down.
    for (int y = 0; y < height_; ++y) {
        // With 480 rows shown 1080 high, y 0 gives 0.5 * 2.25 = 1.125, so row 1 from the top,
        // which is row 1078 counted from the bottom. At equal sizes each pixel maps to itself.
        int row = target_.h - 1 - int((y + 0.5) * target_.h / height_);
        for (int x = 0; x < width_; ++x)
            pixels[size_t(y) * width_ + x] =
                rows[size_t(row) * target_.w + size_t((x + 0.5) * target_.w / width_)];
    }
    return pixels;
}

void GlDisplay::writeBackBuffer(const std::vector<uint32_t>& pixels) {
    // Held draws go first, or they would later land on top of the new pixels.
    drawHeld();
    if (pixels.size() != size_t(width_) * height_ || !makeCurrent())
        return;
    GdiBitmap picture;
    picture.width = width_;
    picture.height = height_;
    picture.pixels = pixels;
    state_.bindTexture(imageTexture(picture));
    useScreenQuadState(false);
    // The quad is measured in back-buffer pixels, and the viewport stretches it when the target is
    // larger.
    drawTexturedQuad(0, 0, float(width_), float(height_));
}
