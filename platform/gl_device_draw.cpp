// Drawing: the device's Direct3D states turned into OpenGL state, then the vertices drawn
// from the caller's memory.
#include "platform/gl_device.h"
#include "platform/gl_texture_surface.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace {

// Direct3D clips depth to [0, w], OpenGL to [-w, w]: z becomes 2z - w, so that the depth
// written is Direct3D's z / w.
const GLfloat DEPTH_TO_OPENGL[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};

// GL_INVALID_ENUM marks an unknown type; zero could not, because GL_POINTS is zero.
GLenum primitiveMode(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    }
    return GL_INVALID_ENUM;
}

// The table follows the Direct3D numbering, which starts at 1: D3DCMP_LESSEQUAL is 4 and reads
// functions[3], GL_LEQUAL. Values outside 1 to 8, 0 included, also give GL_LEQUAL.
GLenum compareFunction(DWORD function) {
    static const GLenum functions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                       GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? functions[function - 1]
                                                                 : GL_LEQUAL;
}

// Same scheme with ten factors: D3DBLEND_SRCALPHA is 5 and reads factors[4], GL_SRC_ALPHA. The
// range check must stay in step with the table's length.
GLenum blendFactor(DWORD blend) {
    static const GLenum factors[] = {GL_ZERO,      GL_ONE,
                                     GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                     GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                     GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                     GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    return blend >= D3DBLEND_ZERO && blend <= D3DBLEND_INVDESTCOLOR ? factors[blend - 1] : GL_ONE;
}

// The low four bits choose the source; modifier flags above them are masked off.
GLenum combineSource(DWORD argument) {
    switch (argument & 0xF) {
    case D3DTA_TEXTURE:
        return GL_TEXTURE;
    case D3DTA_TFACTOR:
        return GL_CONSTANT;
    default:
        // The diffuse colour; for the first stage the current colour is the diffuse one.
        return GL_PRIMARY_COLOR;
    }
}

// One half (colour or alpha) of a stage: mode, two sources, scale.
void combineOperation(DWORD op, DWORD arg1, DWORD arg2, GLenum& mode, GLenum& source0,
                      GLenum& source1, GLfloat& scale) {
    source0 = combineSource(arg1);
    source1 = combineSource(arg2);
    scale = 1;
    switch (op) {
    case D3DTOP_SELECTARG1:
        mode = GL_REPLACE;
        break;
    case D3DTOP_SELECTARG2:
        mode = GL_REPLACE;
        // GL_REPLACE reads source 0 alone, so the second argument moves there.
        source0 = source1;
        break;
    case D3DTOP_ADD:
        mode = GL_ADD;
        break;
    // Reached for alpha alone: applyTexture turns texturing off when the colour operation is
    // disabled. The vertex alpha then passes through.
    case D3DTOP_DISABLE:
        mode = GL_REPLACE;
        source0 = GL_PRIMARY_COLOR;
        break;
    case D3DTOP_MODULATE2X:
        mode = GL_MODULATE;
        scale = 2;
        break;
    case D3DTOP_MODULATE4X:
        mode = GL_MODULATE;
        scale = 4;
        break;
    default:
        mode = GL_MODULATE;
        break;
    }
}

GLint wrapMode(DWORD address) {
    switch (address) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

void setColor(GLenum light, GLenum name, const D3DCOLORVALUE& color) {
    GLfloat value[4] = {color.r, color.g, color.b, color.a};
    glLightfv(light, name, value);
}

void setMaterialColor(GLenum name, const D3DCOLORVALUE& color) {
    GLfloat value[4] = {color.r, color.g, color.b, color.a};
    glMaterialfv(GL_FRONT_AND_BACK, name, value);
}

} // namespace

// Checks the input, then either adds the vertices to the held batch, or draws what is held, sets
// the whole OpenGL state and starts a new batch or draws at once. Success can therefore mean that
// the vertices are still waiting in held_.
HRESULT GlDevice::draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                       const WORD* indices, DWORD indexCount) {
    FvfLayout layout = fvfLayout(fvf);
    GLenum mode = primitiveMode(type);
    if (!layout.valid || mode == GL_INVALID_ENUM || !vertices)
        return DDERR_INVALIDPARAMS;
    if (vertexCount == 0)
        return D3D_OK;
    // An index past the vertices would read outside the caller's array.
    if (indices && std::any_of(indices, indices + indexCount,
                               [&](WORD index) { return index >= vertexCount; }))
        return DDERR_INVALIDPARAMS;
    if (display_->surfacesLost())
        return DDERR_SURFACELOST;

    const auto* bytes = static_cast<const uint8_t*>(vertices);
    bool holdable = GlDrawBatch::holds(type, vertexCount, indexCount);
    // Unlit vertices add their specular colours only when one is not black: a colour sum of
    // zeros costs a software renderer a pass over every pixel for nothing.
    bool specularColours = hasSpecularColour(layout, bytes, vertexCount);
    DrawKey key = drawKey(type, indices != nullptr, fvf, specularColours);
    // A matching key means the OpenGL state set for the first held draw still fits, so no state is
    // touched. This depends on other code drawing the held batch before it changes that state.
    if (holdable && !held_.empty() && held_.key() == key) {
        held_.add(bytes, vertexCount, indices, indexCount);
        return D3D_OK;
    }
    // The batch relies on the state now in force, so it has to go out before the calls below
    // change it.
    display_->drawHeld();
    if (!display_->makeCurrent())
        return DDERR_SURFACELOST;
    applyRenderStates();
    // Lighting comes before the matrices: applyLights loads the view alone as modelview and leaves
    // it to loadSceneMatrices to put world and view back.
    applyLighting(layout, specularColours);
    if (layout.transformed)
        display_->loadScreenMatrices();
    else
        loadSceneMatrices();
    applyTexture();
    if (holdable) {
        // The state is set; the vertices wait for the draws that share it.
        held_.start(key, layout);
        held_.add(bytes, vertexCount, indices, indexCount);
        // Tells the display who holds draws, so that its drawHeld reaches this device before other
        // work is drawn.
        display_->holdDraws(this);
        return D3D_OK;
    }
    // OpenGL reads these arrays during the draw call, so the pointers into the caller's memory
    // need to hold only until it returns.
    setVertexArrays(layout, bytes, vertexCount);
    if (indices)
        glDrawElements(mode, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(mode, 0, GLsizei(vertexCount));
    return D3D_OK;
}

// Collects what decides whether two draws may be joined. The local lists hide the class constants
// of the same name, and they name the sixteen render states and ten stage states that the apply
// methods read; a state newly read there has to be added here.
DrawKey GlDevice::drawKey(D3DPRIMITIVETYPE type, bool indexed, DWORD fvf,
                          bool specularColours) const {
    static constexpr D3DRENDERSTATETYPE RENDER_STATES[] = {
        D3DRENDERSTATE_ZENABLE,          D3DRENDERSTATE_ZWRITEENABLE, D3DRENDERSTATE_ZFUNC,
        D3DRENDERSTATE_ALPHABLENDENABLE, D3DRENDERSTATE_SRCBLEND,     D3DRENDERSTATE_DESTBLEND,
        D3DRENDERSTATE_ALPHATESTENABLE,  D3DRENDERSTATE_ALPHAFUNC,    D3DRENDERSTATE_ALPHAREF,
        D3DRENDERSTATE_CULLMODE,         D3DRENDERSTATE_SHADEMODE,    D3DRENDERSTATE_FILLMODE,
        D3DRENDERSTATE_DITHERENABLE,     D3DRENDERSTATE_LIGHTING,     D3DRENDERSTATE_SPECULARENABLE,
        D3DRENDERSTATE_AMBIENT};
    static constexpr D3DTEXTURESTAGESTATETYPE STAGE_STATES[] = {
        D3DTSS_MINFILTER, D3DTSS_MAGFILTER, D3DTSS_ADDRESSU, D3DTSS_ADDRESSV,  D3DTSS_COLOROP,
        D3DTSS_COLORARG1, D3DTSS_COLORARG2, D3DTSS_ALPHAOP,  D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2};
    // A list shorter or longer than the key's array would leave entries unset or write past its
    // end.
    static_assert(std::size(RENDER_STATES) == std::tuple_size_v<decltype(DrawKey::renderStates)>);
    static_assert(std::size(STAGE_STATES) == std::tuple_size_v<decltype(DrawKey::stageStates)>);
    DrawKey key;
    key.type = type;
    key.indexed = indexed;
    key.fvf = fvf;
    key.texture = textures_[0];
    key.specularColours = specularColours;
    for (size_t i = 0; i < std::size(RENDER_STATES); ++i)
        key.renderStates[i] = renderStates_[RENDER_STATES[i]];
    for (size_t i = 0; i < std::size(STAGE_STATES); ++i)
        key.stageStates[i] = stageStates_[0][STAGE_STATES[i]];
    return key;
}

// Draws the batch with the state that draw left in place; only the vertex arrays are set again, as
// they have to point into held_.
void GlDevice::drawHeld() {
    if (held_.empty())
        return;
    if (display_->makeCurrent()) {
        setVertexArrays(held_.layout(), held_.vertices(), held_.vertexCount());
        held_.draw();
    }
    // Cleared even when the context could not be made current: those draws are lost rather than
    // repeated later.
    held_.clear();
}

void GlDevice::applyRenderStates() {
    GlStateCache& state = display_->state();
    const auto& rs = renderStates_;
    state.enable(GlCap::DepthTest,
                 display_->hasDepthBuffer() && rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE);
    state.depthMask(rs[D3DRENDERSTATE_ZWRITEENABLE] != FALSE);
    state.depthFunc(compareFunction(rs[D3DRENDERSTATE_ZFUNC]));
    state.enable(GlCap::Blend, rs[D3DRENDERSTATE_ALPHABLENDENABLE] != FALSE);
    state.blendFunc(blendFactor(rs[D3DRENDERSTATE_SRCBLEND]),
                    blendFactor(rs[D3DRENDERSTATE_DESTBLEND]));
    state.enable(GlCap::AlphaTest, rs[D3DRENDERSTATE_ALPHATESTENABLE] != FALSE);
    // The reference is a byte scaled to 0..1: 0x80 becomes 128 / 255, about 0.502.
    state.alphaFunc(compareFunction(rs[D3DRENDERSTATE_ALPHAFUNC]),
                    GLfloat(rs[D3DRENDERSTATE_ALPHAREF] & 0xFF) / 255);
    DWORD cull = rs[D3DRENDERSTATE_CULLMODE];
    state.enable(GlCap::CullFace, cull != D3DCULL_NONE);
    // Front faces are clockwise: culling clockwise triangles culls the front.
    state.cullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
    state.shadeModel(rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
    DWORD fill = rs[D3DRENDERSTATE_FILLMODE];
    state.polygonMode(fill == D3DFILL_POINT       ? GL_POINT
                      : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                  : GL_FILL);
    state.enable(GlCap::Dither, rs[D3DRENDERSTATE_DITHERENABLE] != FALSE);
}

void GlDevice::applyLighting(const FvfLayout& layout, bool specularColours) {
    GlStateCache& state = display_->state();
    // Pre-transformed vertices are never lit, whatever the lighting state says.
    bool lit = !layout.transformed && renderStates_[D3DRENDERSTATE_LIGHTING] != FALSE;
    bool specular = renderStates_[D3DRENDERSTATE_SPECULARENABLE] != FALSE;
    state.enable(GlCap::Lighting, lit);
    if (!lit) {
        state.enable(GlCap::ColorMaterial, false);
        // Unlit vertices add their own specular colour when specular is on.
        state.enable(GlCap::ColorSum, specular && specularColours);
        return;
    }
    state.enable(GlCap::ColorSum, false);
    state.globalAmbient(renderStates_[D3DRENDERSTATE_AMBIENT]);
    state.separateSpecular(specular);
    // The material's diffuse colour follows the vertices' while they carry one.
    state.enable(GlCap::ColorMaterial, false);
    // Colour tracking is switched off above because OpenGL ignores diffuse values sent while
    // vertices drive them. Specular off is done by sending black, so a change of that state
    // resends the material too.
    if (materialChanged_ || materialSpecular_ != specular) {
        setMaterialColor(GL_AMBIENT, material_.ambient);
        setMaterialColor(GL_DIFFUSE, material_.diffuse);
        setMaterialColor(GL_SPECULAR, specular ? material_.specular : D3DCOLORVALUE{0, 0, 0, 0});
        setMaterialColor(GL_EMISSION, material_.emissive);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material_.power, 0.0f, 128.0f));
        materialChanged_ = false;
        materialSpecular_ = specular;
    }
    if (layout.diffuse >= 0) {
        state.enable(GlCap::ColorMaterial, true);
        // Vertex colours overwrite the diffuse material inside OpenGL, so the next lit draw has to
        // send the material again.
        materialChanged_ = true;
    }
    if (lightsChanged_)
        applyLights();
    // Light0 and the seven values after it must stay consecutive in GlCap.
    for (DWORD i = 0; i < DEVICE_LIGHTS; ++i)
        state.enable(GlCap(int(GlCap::Light0) + int(i)), lights_[i].enabled);
}

// OpenGL transforms a position or direction by the modelview matrix of the moment it is given and
// keeps the result, which is why a view change has to send the lights again.
void GlDevice::applyLights() {
    // Positions and directions are given in world space, so the view alone is loaded.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&view_._11);
    for (DWORD i = 0; i < DEVICE_LIGHTS; ++i) {
        // A light that was not set cannot be enabled, since LightEnable sets it first.
        if (!lights_[i].set)
            continue;
        const D3DLIGHT7& light = lights_[i].light;
        GLenum id = GL_LIGHT0 + i;
        setColor(id, GL_AMBIENT, light.dcvAmbient);
        setColor(id, GL_DIFFUSE, light.dcvDiffuse);
        setColor(id, GL_SPECULAR, light.dcvSpecular);
        const D3DVECTOR& d = light.dvDirection;
        const D3DVECTOR& p = light.dvPosition;
        if (light.dltType == D3DLIGHT_DIRECTIONAL) {
            // OpenGL wants the direction towards the light.
            GLfloat towards[4] = {-d.x, -d.y, -d.z, 0};
            glLightfv(id, GL_POSITION, towards);
            // The same OpenGL light may have been a spot or point light before, so cone and
            // attenuation are reset.
            glLightf(id, GL_SPOT_CUTOFF, 180);
            glLightf(id, GL_CONSTANT_ATTENUATION, 1);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
            continue;
        }
        GLfloat position[4] = {p.x, p.y, p.z, 1};
        glLightfv(id, GL_POSITION, position);
        // Three zeros would make OpenGL divide by zero, so the constant term becomes 1, which
        // means no falloff with distance.
        bool noAttenuation =
            light.dvAttenuation0 == 0 && light.dvAttenuation1 == 0 && light.dvAttenuation2 == 0;
        glLightf(id, GL_CONSTANT_ATTENUATION, noAttenuation ? 1 : light.dvAttenuation0);
        glLightf(id, GL_LINEAR_ATTENUATION, light.dvAttenuation1);
        glLightf(id, GL_QUADRATIC_ATTENUATION, light.dvAttenuation2);
        if (light.dltType == D3DLIGHT_SPOT) {
            GLfloat direction[3] = {d.x, d.y, d.z};
            glLightfv(id, GL_SPOT_DIRECTION, direction);
            // dvPhi is the full cone angle in radians and OpenGL wants half of it in degrees, a
            // factor of 90 / pi: 1.5708 gives 45. Cutoffs above 90 other than 180 are refused,
            // hence the clamp.
            glLightf(id, GL_SPOT_CUTOFF, std::clamp(light.dvPhi * 28.647889f, 0.0f, 90.0f));
            glLightf(id, GL_SPOT_EXPONENT, std::clamp(light.dvFalloff, 0.0f, 128.0f));
        } else {
            glLightf(id, GL_SPOT_CUTOFF, 180);
        }
    }
    lightsChanged_ = false;
    modelviewChanged_ = true;
}

void GlDevice::loadSceneMatrices() {
    GlStateCache& state = display_->state();
    // Other matrices may have been loaded since, as for pre-transformed vertices, and the two
    // flags alone would not show it.
    if (state.matrices != GlMatrices::Scene)
        projectionChanged_ = modelviewChanged_ = true;
    if (projectionChanged_) {
        glMatrixMode(GL_PROJECTION);
        // This is loaded first so that it acts after the projection: a depth z / w of 0.25 becomes
        // -0.5, and the default depth range maps that back to 0.25.
        glLoadMatrixf(DEPTH_TO_OPENGL);
        glMultMatrixf(&projection_._11);
        projectionChanged_ = false;
    }
    if (modelviewChanged_) {
        // Row-vector matrices have the memory layout of OpenGL's column-major ones.
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&view_._11);
        // OpenGL applies the last multiplied matrix first, so a vertex passes through world, then
        // view.
        glMultMatrixf(&world_._11);
        modelviewChanged_ = false;
    }
    state.matrices = GlMatrices::Scene;
}

void GlDevice::applyTexture() {
    GlStateCache& state = display_->state();
    const auto& stage = stageStates_[0];
    // Null for an empty stage and also for a surface of another class; both draw untextured.
    auto* texture = dynamic_cast<GlTextureSurface*>(textures_[0]);
    TextureSampling sampling;
    sampling.minFilter = stage[D3DTSS_MINFILTER] == D3DTFN_POINT ? GL_NEAREST : GL_LINEAR;
    sampling.magFilter = stage[D3DTSS_MAGFILTER] == D3DTFG_POINT ? GL_NEAREST : GL_LINEAR;
    sampling.wrapS = wrapMode(stage[D3DTSS_ADDRESSU]);
    sampling.wrapT = wrapMode(stage[D3DTSS_ADDRESSV]);
    // A stage without a texture passes the diffuse colour on.
    bool textured = stage[D3DTSS_COLOROP] != D3DTOP_DISABLE && texture &&
                    texture->bindForDraw(*display_, sampling);
    state.enable(GlCap::Texture2D, textured);
    if (!textured)
        return;
    GlTextureCombine combine;
    combineOperation(stage[D3DTSS_COLOROP], stage[D3DTSS_COLORARG1], stage[D3DTSS_COLORARG2],
                     combine.rgbMode, combine.rgbSource0, combine.rgbSource1, combine.rgbScale);
    combineOperation(stage[D3DTSS_ALPHAOP], stage[D3DTSS_ALPHAARG1], stage[D3DTSS_ALPHAARG2],
                     combine.alphaMode, combine.alphaSource0, combine.alphaSource1,
                     combine.alphaScale);
    state.textureCombine(combine);
}

void GlDevice::setVertexArrays(const FvfLayout& layout, const uint8_t* vertices,
                               DWORD vertexCount) {
    GlStateCache& state = display_->state();
    GlClientArrays arrays;
    arrays.normal = layout.normal >= 0;
    arrays.color = layout.diffuse >= 0;
    arrays.secondaryColor = layout.specular >= 0;
    arrays.texCoord = layout.texCoord >= 0;
    state.clientArrays(arrays);
    auto stride = GLsizei(layout.stride);
    if (layout.transformed) {
        // Direct3D puts pixel centres on whole coordinates, OpenGL half-way between. Edges
        // through pixel centres are moved a little up and left, so that such pixels fall
        // as Direct3D's top-left rule has them and are textured from the texel they start.
        // With w = 1 / rhw the texture coordinates are interpolated in perspective.
        constexpr float SHIFT = 0.5f - 1.0f / 64;
        // The positions live in a member because OpenGL reads them after this method returns.
        screenPositions_.resize(size_t(vertexCount) * 4);
        for (DWORD i = 0; i < vertexCount; ++i) {
            // Only the first four floats are read, and these open a pre-transformed vertex
            // whatever follows them.
            const auto* v = reinterpret_cast<const D3DTLVERTEX*>(vertices + i * layout.stride);
            // A reciprocal of zero or below falls back to w = 1, which avoids dividing by zero.
            float w = v->rhw > 0 ? 1 / v->rhw : 1;
            float* out = &screenPositions_[size_t(i) * 4];
            // SHIFT is 0.484375. With sx = 10 and rhw = 0.5, w is 2 and x becomes 20.96875;
            // OpenGL's division by w gives 10.484375 again.
            out[0] = (v->sx + SHIFT) * w;
            out[1] = (v->sy + SHIFT) * w;
            out[2] = v->sz * w;
            out[3] = w;
        }
        glVertexPointer(4, GL_FLOAT, 0, screenPositions_.data());
    } else {
        glVertexPointer(3, GL_FLOAT, stride, vertices);
    }
    // A missing element takes one fixed value for the whole draw, set each time because the
    // current value is undefined after a draw with that array on. A zero normal gets no diffuse
    // light.
    if (arrays.normal)
        glNormalPointer(GL_FLOAT, stride, vertices + layout.normal);
    else
        glNormal3f(0, 0, 0);
    // D3DCOLOR is 0xAARRGGBB: bytes B, G, R, A in memory.
    if (arrays.color)
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, vertices + layout.diffuse);
    else
        glColor4f(1, 1, 1, 1);
    // Black adds nothing in the colour sum.
    if (arrays.secondaryColor)
        glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, vertices + layout.specular);
    else
        glSecondaryColor3f(0, 0, 0);
    if (arrays.texCoord)
        glTexCoordPointer(2, GL_FLOAT, stride, vertices + layout.texCoord);
    else
        glTexCoord2f(0, 0);
}
