// Inside the layer: the one display a rendering context draws on. It owns the OpenGL
// context on the game's window and the back buffer: the window's own buffers, or the part of
// them the picture covers, or a framebuffer object stretched into the window at present
// (see RenderScale). It presents (black bars around the picture in full screen, paced) and
// knows whether the display is lost.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/frame_pacer.h"
#include "platform/gdi_object.h"
#include "platform/gl_draw_batch.h"
#include "platform/gl_state_cache.h"
#include "platform/render_scale.h"
#include "platform/win32.h"

struct DisplayRequest {
    HWND window = nullptr;
    bool fullScreen = false;
    // Full screen: the back buffer's size; windowed it follows the client area.
    int width = 0;
    int height = 0;
    int colorBits = 32;
    bool depthBuffer = true;
    DWORD refreshRate = 0;
};

class GlDisplay {
  public:
    // Null with the reason in result when the display cannot be made.
    static std::shared_ptr<GlDisplay> create(const DisplayRequest& request, HRESULT& result);
    ~GlDisplay();
    GlDisplay(const GlDisplay&) = delete;
    GlDisplay& operator=(const GlDisplay&) = delete;

    // Makes the OpenGL context current and the back buffer the draw target; false once the
    // window is gone.
    bool makeCurrent();
    GlStateCache& state() { return state_; }
    // Draws held back by a device: drawn before anything else touches the back buffer or the
    // OpenGL state (and before another holder's).
    void holdDraws(HeldDraws* holder);
    void drawHeld();
    void forgetHeldDraws(HeldDraws* holder);

    int width() const { return width_; }
    int height() const { return height_; }
    bool hasDepthBuffer() const { return depthBuffer_; }
    const DDPIXELFORMAT& backBufferFormat() const { return backFormat_; }

    // DD_OK, DDERR_NOEXCLUSIVEMODE while the display is lost, DDERR_WRONGMODE after the
    // desktop mode changed. A failure marks the surfaces lost.
    HRESULT displayStatus();
    // The display status, after waiting one refresh period while the display is lost.
    HRESULT testCooperativeLevel();
    bool surfacesLost() const { return surfacesLost_; }
    HRESULT restoreSurfaces();
    HRESULT present();
    // Frames presented a second; 0 when presents are not paced.
    unsigned presentationRate() const { return pacer_.rate(); }

    // The back buffer as 0xAARRGGBB pixels, rows top-down, and back.
    std::vector<uint32_t> readBackBuffer();
    void writeBackBuffer(const std::vector<uint32_t>& pixels);
    // Blends a picture (alpha = coverage) onto the back buffer at (x, y) from the top left.
    void drawImage(int x, int y, const GdiBitmap& image);
    // Loads the back buffer's pixel grid as projection, top-left origin, depth 0 to 1.
    void loadScreenMatrices();
    // Clears buffers in rectangles of the back buffer, all of it when count is 0.
    void clearPicture(GLbitfield buffers, const D3DRECT* rects, DWORD count);
    // How many target pixels a back-buffer pixel covers across: more than 1 when the picture
    // is drawn straight into a larger window. Text is rendered at that size.
    double pictureScale() const { return double(target_.w) / width_; }
    // Blends a picture rendered at pictureScale() onto the back buffer at (x, y).
    void drawScaledImage(int x, int y, const GdiBitmap& image);

    uint64_t videoMemory() const { return videoMemory_; }
    uint64_t textureBytes() const { return textureBytes_; }
    void addTextureBytes(int64_t bytes) { textureBytes_ += uint64_t(bytes); }
    int maxTextureSide() const { return maxTextureSide_; }
    bool hasCompressedTextures() const { return compressedTextures_; }

  private:
    GlDisplay() = default;
    HRESULT start(const DisplayRequest& request);
    // The draw target: the window itself when direct_, else a framebuffer object of the back
    // buffer's size with a colour texture and a depth buffer.
    bool makeBackBuffer();
    void dropBackBuffer();
    SDL_Window* window() const;
    SDL_Rect presentViewport(int drawableWidth, int drawableHeight) const;
    // Full screen: tells the window how back-buffer pixels lie in it, when that changed.
    void mapMouseTo(const SDL_Rect& viewport, int drawableWidth);
    // Takes the window's size and chooses the draw target for the next frame.
    bool followWindow();
    bool drawsStraightIn(const SDL_Rect& viewport) const;
    // A viewport (top-left origin) in the window's OpenGL coordinates (bottom-left origin).
    SDL_Rect toTarget(const SDL_Rect& viewport) const;
    void bindDrawTarget();
    // A rectangle of the back buffer (top-left origin) in the draw target.
    SDL_Rect targetOf(const D3DRECT& rect) const;
    int windowDepthBits() const;
    void clearBars(const SDL_Rect& picture);
    void stretchBackBuffer(const SDL_Rect& viewport);
    void capture();
    void drawImageAt(int x, int y, const GdiBitmap& image, double imageScale);
    // The state for a textured quad in back-buffer pixels, blended by alpha or opaque.
    void useScreenQuadState(bool blend);
    void drawTexturedQuad(float x, float y, float width, float height);
    bool modeChanged() const;
    // The presentation rate and who waits for it: the swap where the screen's refresh paces it,
    // else the pacer.
    void choosePacing(DWORD requestedRate);
    GLuint imageTexture(const GdiBitmap& image);

    HWND hwnd_ = nullptr;
    Uint32 windowId_ = 0;
    SDL_GLContext context_ = nullptr;
    bool fullScreen_ = false;
    int colorBits_ = 32;
    bool depthBuffer_ = true;
    DDPIXELFORMAT backFormat_{};
    int width_ = 0;
    int height_ = 0;
    RenderScale renderScale_ = RenderScale::Picture;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    bool direct_ = false;
    bool backBufferMade_ = false;
    bool windowHasDepth_ = false;
    // Where the picture lies in the draw target, bottom-left origin.
    SDL_Rect target_{0, 0, 1, 1};
    GLuint framebuffer_ = 0;
    GLuint colorTexture_ = 0;
    GLuint depthRenderbuffer_ = 0;
    GlStateCache state_;
    HeldDraws* heldDraws_ = nullptr;
    FramePacer pacer_;

    bool surfacesLost_ = false;
    bool hadFocus_ = false;
    SDL_DisplayMode desktopMode_{};
    int displayIndex_ = 0;
    unsigned desktopModeChanges_ = 0;
    SDL_Rect viewport_{0, 0, 0, 0};

    uint64_t videoMemory_ = 0;
    uint64_t textureBytes_ = 0;
    int maxTextureSide_ = 0;
    bool compressedTextures_ = false;

    struct ImageTexture {
        GLuint texture = 0;
        int width = 0;
        int height = 0;
    };
    std::unordered_map<uint64_t, ImageTexture> images_;
    GLuint scratchImage_ = 0;
};
