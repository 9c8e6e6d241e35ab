// Pictures blended onto the back buffer: text lines and blits from GDI device contexts.
// Pictures that never change are uploaded once and kept by their cache key.
#include "platform/gl_display.h"
#include "platform/held_objects.h"

#include <cmath>

namespace {

// Enough for every text line of several frames.
constexpr size_t MAX_KEPT_IMAGES = 512;

// Leaves the texture bound. The caller has checked that pixels holds at least width * height
// entries, which glTexImage2D reads without knowing the buffer's length.
void upload(GLuint texture, GlStateCache& state, const GdiBitmap& image) {
    state.bindTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Each pixel is read as one 32-bit word with alpha in the top byte and blue in the lowest.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, image.pixels.data());
}

} // namespace

// Images with cache key 0 share one scratch texture that each of them overwrites, so the returned
// name shows this image only until the next such call. A nonzero key must stand for unchanging
// pixels: on a hit with the same size, the pixels are not looked at again.
GLuint GlDisplay::imageTexture(const GdiBitmap& image) {
    if (image.cacheKey == 0) {
        if (!scratchImage_) {
            glGenTextures(1, &scratchImage_);
            ++heldObjectCounts().glTextures;
        }
        upload(scratchImage_, state_, image);
        return scratchImage_;
    }
    auto found = images_.find(image.cacheKey);
    if (found != images_.end() && found->second.width == image.width &&
        found->second.height == image.height)
        return found->second.texture;
    // A full cache is emptied as a whole. A known key that comes back with another size adds no
    // entry, so it skips this and reuses its texture below.
    if (found == images_.end() && images_.size() >= MAX_KEPT_IMAGES) {
        for (auto& entry : images_) {
            // OpenGL may hand a deleted name out again, so the state cache must not go on
            // believing that the old texture is bound.
            state_.forgetTexture(entry.second.texture);
            glDeleteTextures(1, &entry.second.texture);
        }
        heldObjectCounts().glTextures -= int(images_.size());
        images_.clear();
    }
    ImageTexture& kept = images_[image.cacheKey];
    if (!kept.texture) {
        glGenTextures(1, &kept.texture);
        ++heldObjectCounts().glTextures;
    }
    kept.width = image.width;
    kept.height = image.height;
    upload(kept.texture, state_, image);
    return kept.texture;
}

// Code that loads other matrices has to change state_.matrices, or the early return here leaves
// those in force.
void GlDisplay::loadScreenMatrices() {
    if (state_.matrices == GlMatrices::Screen && state_.screenWidth == width_ &&
        state_.screenHeight == height_)
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Puts (0, 0) at the top left with y growing downwards, in back buffer units whatever the
    // target's real size.
    glOrtho(0, width_, height_, 0, 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    state_.matrices = GlMatrices::Screen;
    state_.screenWidth = width_;
    state_.screenHeight = height_;
}

void GlDisplay::drawImage(int x, int y, const GdiBitmap& image) {
    drawImageAt(x, y, image, 1);
}

void GlDisplay::drawScaledImage(int x, int y, const GdiBitmap& image) {
    drawImageAt(x, y, image, pictureScale());
}

void GlDisplay::drawImageAt(int x, int y, const GdiBitmap& image, double imageScale) {
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() < size_t(image.width) * image.height || !makeCurrent())
        return;
    drawHeld();
    GLuint texture = imageTexture(image);
    state_.bindTexture(texture);
    useScreenQuadState(true);
    // The corner on a whole pixel of the target, so that an image rendered at its scale
    // covers its pixels one for one.
    double scaleX = double(target_.w) / width_, scaleY = double(target_.h) / height_;
    // With a 640-wide back buffer on a 1600-wide target the scale is 2.5: x = 33 falls on 82.5, is
    // rounded to 83 and goes back as 33.2. An image 250 pixels wide with imageScale 2.5 becomes
    // 100 units, which is 250 target pixels again.
    drawTexturedQuad(float(std::round(x * scaleX) / scaleX), float(std::round(y * scaleY) / scaleY),
                     float(image.width / imageScale), float(image.height / imageScale));
}

void GlDisplay::useScreenQuadState(bool blend) {
    loadScreenMatrices();
    for (GlCap cap : {GlCap::DepthTest, GlCap::CullFace, GlCap::Lighting, GlCap::AlphaTest,
                      GlCap::ColorSum, GlCap::ScissorTest})
        state_.enable(cap, false);
    state_.enable(GlCap::Blend, blend);
    state_.enable(GlCap::Texture2D, true);
    state_.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state_.polygonMode(GL_FILL);
    // Colour and alpha both come from the texture alone, so the quad needs no vertex colour and a
    // leftover one has no effect.
    state_.textureCombine(
        {GL_REPLACE, GL_TEXTURE, GL_PREVIOUS, 1, GL_REPLACE, GL_TEXTURE, GL_PREVIOUS, 1});
}

// Texture row 0 goes to the top edge, which matches the downward y of the screen matrices;
// loadScreenMatrices must have run.
void GlDisplay::drawTexturedQuad(float x, float y, float width, float height) {
    float right = x + width, bottom = y + height;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(1, 0);
    glVertex2f(right, y);
    glTexCoord2f(1, 1);
    glVertex2f(right, bottom);
    glTexCoord2f(0, 1);
    glVertex2f(x, bottom);
    glEnd();
}
