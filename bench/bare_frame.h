// The floor of a frame on this renderer: the triangles, quads and text of a recorded frame
// drawn with direct OpenGL calls on a context of its own, with no layer in between. Vertices
// go from memory as the game hands them over; state is set once per run of draws that share
// it, and the particles of a run are one draw.
#pragma once

#include "bench/frame_recorder.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>

#include <string>
#include <vector>

struct BareTextLine {
    std::string utf8;
    int x, y;
    uint32_t rgb;
    bool headline;
};

class BareFrame {
  public:
    // Makes a context of its own current on window; the caller makes its own current again.
    BareFrame(SDL_Window* window, int width, int height, const RecordedFrame& frame,
              const std::vector<BareTextLine>& text);
    ~BareFrame();
    BareFrame(const BareFrame&) = delete;
    BareFrame& operator=(const BareFrame&) = delete;

    bool ready() const { return context_ != nullptr && framebuffer_ != 0; }
    SDL_GLContext context() const { return context_; }
    // Draws the whole frame into the back buffer and presents it on the window; the context
    // must be current.
    void drawFrame();
    // The back buffer as RGB rows top-down (for looking at the reference).
    std::vector<uint8_t> readPixels() const;

  private:
    struct Run {
        RecordedDraw first; // the states of the run's draws, without their vertices
        GLenum mode;
        std::vector<uint8_t> vertices;
        std::vector<GLuint> indices;
        GLsizei count;
    };
    struct Text {
        GLuint texture;
        int x, y, width, height;
    };

    void makeRuns(const RecordedFrame& frame);
    void makeTextures(const RecordedFrame& frame);
    void makeText(const std::vector<BareTextLine>& lines);
    void setLight(const D3DMATRIX& view);
    void drawRun(const Run& run, const Run* previous);
    void drawText();

    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    int width_, height_;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    D3DCOLOR clearColour_ = 0;
    std::vector<Run> runs_;
    std::map<IDirectDrawSurface7*, GLuint> textures_;
    std::vector<Text> text_;
};
