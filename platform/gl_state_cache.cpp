/*
 * Sends fixed-function OpenGL state to the driver only where it differs from the value last sent.
 * Call start first, on a fresh context with a freshly made cache: it sends some of the stored
 * defaults and relies on others, such as the depth mask and polygon mode, to match what a new
 * context holds. After that the setters compare, store and then call OpenGL. State changed without
 * going through them leaves a stale value here, which can suppress a call that is needed.
 */
#include "platform/gl_state_cache.h"

namespace {

// The table follows the order of GlCap up to Light0, so the two must change together. Lights are
// computed instead: Light0 is 10, so index 12 gives GL_LIGHT0 + 2.
GLenum capability(GlCap cap) {
    static const GLenum capabilities[] = {
        GL_DEPTH_TEST, GL_CULL_FACE,      GL_BLEND,  GL_LIGHTING,  GL_ALPHA_TEST,
        GL_TEXTURE_2D, GL_COLOR_MATERIAL, GL_DITHER, GL_COLOR_SUM, GL_SCISSOR_TEST};
    int index = int(cap);
    return index >= int(GlCap::Light0) ? GLenum(GL_LIGHT0 + index - int(GlCap::Light0))
                                       : capabilities[index];
}

// No operands are set, so the sources are read through OpenGL's initial ones: colour for the RGB
// half, alpha for the alpha half.
void setCombine(const GlTextureCombine& c) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(c.rgbMode));
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GLint(c.rgbSource0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GLint(c.rgbSource1));
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, c.rgbScale);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(c.alphaMode));
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GLint(c.alphaSource0));
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GLint(c.alphaSource1));
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, c.alphaScale);
}

} // namespace

void GlStateCache::start() {
    // Direct3D's conventions: clockwise front faces, flat shading from the first vertex,
    // lighting with a local viewer.
    glFrontFace(GL_CW);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Stays on from here: clientArrays switches only the other arrays.
    glEnableClientState(GL_VERTEX_ARRAY);
    setCombine(combine_);
    GLfloat white[4] = {1, 1, 1, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR);
    GLfloat black[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    // Unknown until first set, so the first call of each goes through.
    enabled_.fill(-1);
    // Sent from the members, so that cache and context agree from the start.
    glBlendFunc(blendSource_, blendDestination_);
    glDepthFunc(depthFunc_);
    glCullFace(cullFace_);
}

void GlStateCache::enable(GlCap cap, bool on) {
    signed char& current = enabled_[size_t(cap)];
    if (current == static_cast<signed char>(on))
        return;
    current = static_cast<signed char>(on);
    if (on)
        glEnable(capability(cap));
    else
        glDisable(capability(cap));
}

void GlStateCache::blendFunc(GLenum source, GLenum destination) {
    if (source == blendSource_ && destination == blendDestination_)
        return;
    blendSource_ = source;
    blendDestination_ = destination;
    glBlendFunc(source, destination);
}

void GlStateCache::depthFunc(GLenum function) {
    if (function == depthFunc_)
        return;
    depthFunc_ = function;
    glDepthFunc(function);
}

void GlStateCache::depthMask(bool write) {
    if (write == depthMask_)
        return;
    depthMask_ = write;
    glDepthMask(write ? GL_TRUE : GL_FALSE);
}

// Only picks the side; culling itself is switched by enable with GlCap::CullFace. Front means
// clockwise, as start sets it.
void GlStateCache::cullFace(GLenum face) {
    if (face == cullFace_)
        return;
    cullFace_ = face;
    glCullFace(face);
}

void GlStateCache::shadeModel(GLenum model) {
    if (model == shadeModel_)
        return;
    shadeModel_ = model;
    glShadeModel(model);
}

void GlStateCache::polygonMode(GLenum mode) {
    if (mode == polygonMode_)
        return;
    polygonMode_ = mode;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlStateCache::alphaFunc(GLenum function, GLfloat reference) {
    if (function == alphaFunc_ && reference == alphaReference_)
        return;
    alphaFunc_ = function;
    alphaReference_ = reference;
    glAlphaFunc(function, reference);
}

void GlStateCache::bindTexture(GLuint texture) {
    if (texture == texture_)
        return;
    texture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

// OpenGL returns the binding to 0 when the bound texture is deleted, and may hand out the same
// name again. With the old name kept here, bindTexture would take the new texture for bound and
// skip the call.
void GlStateCache::forgetTexture(GLuint texture) {
    if (texture == texture_)
        texture_ = 0;
}

void GlStateCache::textureCombine(const GlTextureCombine& combine) {
    if (combine == combine_)
        return;
    combine_ = combine;
    setCombine(combine);
}

// Each array is compared on its own: going from normal and texCoord to normal and color makes two
// calls, color on and texCoord off.
void GlStateCache::clientArrays(const GlClientArrays& arrays) {
    auto set = [](bool on, bool was, GLenum array) {
        if (on == was)
            return;
        if (on)
            glEnableClientState(array);
        else
            glDisableClientState(array);
    };
    set(arrays.normal, arrays_.normal, GL_NORMAL_ARRAY);
    set(arrays.color, arrays_.color, GL_COLOR_ARRAY);
    set(arrays.secondaryColor, arrays_.secondaryColor, GL_SECONDARY_COLOR_ARRAY);
    set(arrays.texCoord, arrays_.texCoord, GL_TEXTURE_COORD_ARRAY);
    arrays_ = arrays;
}

void GlStateCache::separateSpecular(bool on) {
    if (on == separateSpecular_)
        return;
    separateSpecular_ = on;
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, on ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
}

// Unpacks 0xAARRGGBB into red, green, blue and alpha from 0 to 1: 0xFF804020 gives about 0.50,
// 0.25, 0.13 and 1.
void GlStateCache::globalAmbient(GLuint argb) {
    if (argb == ambient_)
        return;
    ambient_ = argb;
    GLfloat color[4] = {GLfloat((argb >> 16) & 0xFF) / 255, GLfloat((argb >> 8) & 0xFF) / 255,
                        GLfloat(argb & 0xFF) / 255, GLfloat(argb >> 24) / 255};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color);
}
