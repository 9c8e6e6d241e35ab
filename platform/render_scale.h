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

// The window's own buffers: colour and depth, no stencil. The software renderer is kept to a
// few threads unless the user set its own thread count. Call before the window is made.
void prepareOpenGlWindow();
