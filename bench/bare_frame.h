// The floor of a frame on this renderer: the triangles, quads and text of recorded frames
// drawn with direct OpenGL calls on a context of its own, with no layer in between, straight
// into the window with its depth buffer (no stencil, no copy). Vertices go from memory as the
// game hands them over; state is set once per run of draws that share it, and the particles of
// a run are one draw.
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

class BareFrames {
  public:
    // Makes a context of its own current on window; the caller makes its own current again.
    // text holds the statistics lines of each frame.
    BareFrames(SDL_Window* window, int width, int height, const std::vector<RecordedFrame>& frames,
               const std::vector<std::vector<BareTextLine>>& text);
    ~BareFrames();
    BareFrames(const BareFrames&) = delete;
    BareFrames& operator=(const BareFrames&) = delete;

    // False without a context or without a depth buffer in the window.
    bool ready() const { return context_ != nullptr && depthBits_ > 0; }
    SDL_GLContext context() const { return context_; }
    size_t size() const { return frames_.size(); }
    // Draws frame index into the window and presents it; the context must be current.
    void drawFrame(size_t index);
    // Draws it without presenting, and reads the window as RGB rows top-down (for looking at
    // the reference).
    std::vector<uint8_t> drawAndRead(size_t index);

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

    struct Frame {
        D3DCOLOR clearColour = 0;
        std::vector<Run> runs;
        std::vector<Text> text;
    };

    static std::vector<Run> makeRuns(const RecordedFrame& frame);
    void makeTextures(const RecordedFrame& frame);
    std::vector<Text> makeText(const std::vector<BareTextLine>& lines);
    void setLight(const D3DMATRIX& view);
    void drawRun(const Run& run, const Run* previous);
    void drawText(const std::vector<Text>& text);
    void draw(const Frame& frame);

    SDL_Window* window_;
    SDL_GLContext context_ = nullptr;
    int width_, height_;
    GLint depthBits_ = 0;
    std::vector<Frame> frames_;
    std::map<IDirectDrawSurface7*, GLuint> textures_;
    std::map<GLuint, GLint> filters_;
};
