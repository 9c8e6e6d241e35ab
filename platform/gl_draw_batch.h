// Inside the layer: draws held back while nothing but their vertices changes (the game draws
// each particle on its own with the same states), drawn together as one triangle list.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/d3d.h"
#include "platform/fvf_layout.h"
#include "platform/gl_api.h"

// Everything a draw's OpenGL state is made from, besides the matrices, material and lights
// (whose changes draw what is held first).
struct DrawKey {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    bool indexed = false;
    DWORD fvf = 0;
    IDirectDrawSurface7* texture = nullptr;
    std::array<DWORD, 16> renderStates{};
    std::array<DWORD, 10> stageStates{};
    // Some vertex has a specular colour: without one, the colour sum is left off.
    bool specularColours = false;
    bool operator==(const DrawKey&) const = default;
};

// Drawn before anything else uses the back buffer or the OpenGL state.
class HeldDraws {
  public:
    virtual void drawHeld() = 0;

  protected:
    ~HeldDraws() = default;
};

class GlDrawBatch {
  public:
    // Only small triangle draws are held: a large one gains nothing from being merged.
    static bool holds(D3DPRIMITIVETYPE type, DWORD vertexCount, DWORD indexCount);

    bool empty() const { return vertexCount_ == 0; }
    const DrawKey& key() const { return key_; }
    const FvfLayout& layout() const { return layout_; }

    void start(const DrawKey& key, const FvfLayout& layout);
    // Adds a draw of the key's primitive type, with its vertices copied.
    void add(const uint8_t* vertices, DWORD vertexCount, const WORD* indices, DWORD indexCount);
    const uint8_t* vertices() const { return vertices_.data(); }
    DWORD vertexCount() const { return vertexCount_; }
    // Draws the triangles, the vertex arrays set up for vertices().
    void draw() const;
    void clear();

  private:
    DrawKey key_;
    FvfLayout layout_;
    std::vector<uint8_t> vertices_;
    std::vector<GLuint> indices_;
    std::vector<GLint> firsts_;
    std::vector<GLsizei> counts_;
    DWORD vertexCount_ = 0;
};
