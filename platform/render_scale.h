// Inside the layer: at which resolution a scaled full-screen picture is drawn, and what an
// OpenGL window asks for before it is made.
#pragma once

enum class RenderScale {
    // Drawn straight into the window at its own resolution: sharp.
    Screen,
    // Drawn at the back buffer's size, then stretched into the window.
    Picture,
};

// DUEL_RENDER_SCALE (screen or picture) when set to one of them; otherwise sharp on a
// hardware renderer, stretched on a software one, where every pixel costs processor time.
RenderScale chooseRenderScale(const char* renderer);
bool isSoftwareRenderer(const char* renderer);

// The buffers a window about to be made asks for: colour, and depth (no stencil) unless nothing
// is ever drawn into it but a stretched picture: a full-screen style window (no caption)
// smaller than the desktop, on a renderer that stretches. The software renderer is kept to a
// few threads unless the user set its own thread count.
void prepareOpenGlWindow(bool fullScreenStyle, int width, int height);
