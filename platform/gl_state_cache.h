// Inside the layer: the last value of every OpenGL state the display sets, so that calls
// which would change nothing are skipped. Everything the display draws goes through it.
#pragma once

#include <array>
#include <cstddef>

#include "platform/gl_api.h"

enum class GlCap {
    DepthTest,
    CullFace,
    Blend,
    Lighting,
    AlphaTest,
    Texture2D,
    ColorMaterial,
    Dither,
    ColorSum,
    ScissorTest,
    Light0,
    Count = Light0 + 8
};

// A texture environment in combine mode, for stage 0.
struct GlTextureCombine {
    GLenum rgbMode = GL_MODULATE;
    GLenum rgbSource0 = GL_TEXTURE;
    GLenum rgbSource1 = GL_PREVIOUS;
    GLfloat rgbScale = 1;
    GLenum alphaMode = GL_MODULATE;
    GLenum alphaSource0 = GL_TEXTURE;
    GLenum alphaSource1 = GL_PREVIOUS;
    GLfloat alphaScale = 1;
    bool operator==(const GlTextureCombine&) const = default;
};

// Which projection and modelview are loaded: the scene's, the back buffer's pixel grid
// (of the recorded size), or something else.
enum class GlMatrices { Unknown, Scene, Screen };

struct GlClientArrays {
    bool normal = false;
    bool color = false;
    bool secondaryColor = false;
    bool texCoord = false;
    bool operator==(const GlClientArrays&) const = default;
};

class GlStateCache {
  public:
    // Sets the conventions that never change and records the context's initial state.
    void start();

    void enable(GlCap cap, bool on);
    void blendFunc(GLenum source, GLenum destination);
    void depthFunc(GLenum function);
    void depthMask(bool write);
    void cullFace(GLenum face);
    void shadeModel(GLenum model);
    void polygonMode(GLenum mode);
    void alphaFunc(GLenum function, GLfloat reference);
    void bindTexture(GLuint texture);
    // A texture is being deleted: forget it if bound.
    void forgetTexture(GLuint texture);
    void textureCombine(const GlTextureCombine& combine);
    void clientArrays(const GlClientArrays& arrays);
    void separateSpecular(bool on);
    void globalAmbient(GLuint argb);

    GlMatrices matrices = GlMatrices::Unknown;
    int screenWidth = 0;
    int screenHeight = 0;

  private:
    std::array<signed char, size_t(GlCap::Count)> enabled_{};
    GLenum blendSource_ = GL_ONE, blendDestination_ = GL_ZERO;
    GLenum depthFunc_ = GL_LESS;
    bool depthMask_ = true;
    GLenum cullFace_ = GL_BACK;
    GLenum shadeModel_ = GL_SMOOTH;
    GLenum polygonMode_ = GL_FILL;
    GLenum alphaFunc_ = GL_ALWAYS;
    GLfloat alphaReference_ = 0;
    GLuint texture_ = 0;
    GlTextureCombine combine_;
    GlClientArrays arrays_;
    bool separateSpecular_ = false;
    GLuint ambient_ = 0;
};
