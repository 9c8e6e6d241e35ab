/*
 * Holds the state side of the Direct3D device: setters check their arguments and store values,
 * which reach OpenGL when a draw needs them. Draws may be held back and joined, so a change to
 * matrices, material or lights first draws what is held, as the key that joins draws does not
 * contain them. Render states, the texture and first-stage states are in that key and are simply
 * stored. Clear, EndScene and the destructor also draw what is held, to keep the order of the
 * picture. The texture slots and the render target own COM references.
 */
#include "platform/gl_device.h"

#include <cstring>

#include "platform/display_test_settings.h"

namespace {

const D3DMATRIX IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A light enabled before it was ever set: white, shining along +z.
D3DLIGHT7 defaultLight() {
    D3DLIGHT7 light{};
    light.dltType = D3DLIGHT_DIRECTIONAL;
    light.dcvDiffuse = {1, 1, 1, 0};
    light.dvDirection = {0, 0, 1};
    return light;
}

} // namespace

GlDevice::GlDevice(std::shared_ptr<GlDisplay> display, IDirectDrawSurface7* renderTarget)
    : display_(std::move(display)), renderTarget_(renderTarget), world_(IDENTITY), view_(IDENTITY),
      projection_(IDENTITY) {
    renderTarget_->AddRef();
    // States not listed here start at 0 from the array's initialiser, so blending, alpha test and
    // dithering begin off.
    renderStates_[D3DRENDERSTATE_ZENABLE] = display_->hasDepthBuffer() ? D3DZB_TRUE : D3DZB_FALSE;
    renderStates_[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
    renderStates_[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
    renderStates_[D3DRENDERSTATE_ZWRITEENABLE] = TRUE;
    renderStates_[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
    renderStates_[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
    renderStates_[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
    renderStates_[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
    renderStates_[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
    renderStates_[D3DRENDERSTATE_LIGHTING] = TRUE;
    for (DWORD stage = 0; stage < DEVICE_STAGES; ++stage) {
        auto& states = stageStates_[stage];
        // Stage 0 multiplies texture and diffuse colour and takes alpha from the texture; later
        // stages start disabled.
        states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        states[D3DTSS_ADDRESS] = states[D3DTSS_ADDRESSU] = states[D3DTSS_ADDRESSV] =
            D3DTADDRESS_WRAP;
        states[D3DTSS_MAGFILTER] = D3DTFG_POINT;
        states[D3DTSS_MINFILTER] = D3DTFN_POINT;
        states[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    }
}

GlDevice::~GlDevice() {
    // Held draws go out while the textures are still referenced, and the display must then drop
    // its pointer to this device before the object is gone.
    display_->drawHeld();
    display_->forgetHeldDraws(this);
    for (IDirectDrawSurface7*& texture : textures_)
        releaseAndClear(texture);
    renderTarget_->Release();
}

HRESULT GlDevice::GetCaps(D3DDEVICEDESC7* desc) {
    if (!desc)
        return DDERR_INVALIDPARAMS;
    // Zeroing first makes each capability that is not filled in below read as absent.
    std::memset(desc, 0, sizeof *desc);
    const DisplayTestSettings& settings = displayTestSettings();
    for (D3DPRIMCAPS* caps : {&desc->dpcTriCaps, &desc->dpcLineCaps}) {
        caps->dwSize = sizeof(D3DPRIMCAPS);
        caps->dwTextureCaps =
            D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | settings.textureCaps;
    }
    desc->dwMinTextureWidth = desc->dwMinTextureHeight = 1;
    desc->dwMaxTextureWidth = desc->dwMaxTextureHeight = DWORD(display_->maxTextureSide());
    desc->dwMaxActiveLights = DEVICE_LIGHTS;
    desc->deviceGUID = settings.deviceGuid;
    return D3D_OK;
}

HRESULT GlDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) {
    if (!callback)
        return DDERR_INVALIDPARAMS;
    // A copy: the callback may change what it is given, and the list itself.
    std::vector<DDPIXELFORMAT> formats = offeredTextureFormats();
    for (DDPIXELFORMAT format : formats)
        if (callback(&format, context) == D3DENUMRET_CANCEL)
            break;
    return D3D_OK;
}

// The flag guards the pairing of BeginScene and EndScene; draw and Clear do not look at it.
HRESULT GlDevice::BeginScene() {
    if (inScene_)
        return D3DERR_SCENE_IN_SCENE;
    if (display_->surfacesLost())
        return DDERR_SURFACELOST;
    inScene_ = true;
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    if (!inScene_)
        return D3DERR_SCENE_NOT_IN_SCENE;
    display_->drawHeld();
    inScene_ = false;
    return D3D_OK;
}

HRESULT GlDevice::GetRenderTarget(IDirectDrawSurface7** target) {
    if (!target)
        return DDERR_INVALIDPARAMS;
    renderTarget_->AddRef();
    *target = renderTarget_;
    return D3D_OK;
}

HRESULT GlDevice::Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                        DWORD stencil) {
    if (count > 0 && !rects)
        return DDERR_INVALIDPARAMS;
    if (display_->surfacesLost() || !display_->makeCurrent())
        return DDERR_SURFACELOST;
    // Draws held before the clear belong under it, so they reach the buffer first.
    display_->drawHeld();
    GLbitfield buffers = 0;
    if (flags & D3DCLEAR_TARGET) {
        // The colour is 0xAARRGGBB: 0xFF804000 gives red 128/255, green 64/255, blue 0 and alpha
        // 1.
        glClearColor(float((color >> 16) & 0xFF) / 255, float((color >> 8) & 0xFF) / 255,
                     float(color & 0xFF) / 255, float(color >> 24) / 255);
        buffers |= GL_COLOR_BUFFER_BIT;
    }
    // Without a depth buffer the depth and stencil flags are ignored, and a call left with no
    // buffers succeeds without clearing.
    if (display_->hasDepthBuffer() && (flags & D3DCLEAR_ZBUFFER)) {
        // Values outside 0..1 are clamped: -0.5 clears to 0 and 2 clears to 1.
        glClearDepth(z < 0 ? 0 : z > 1 ? 1 : z);
        buffers |= GL_DEPTH_BUFFER_BIT;
    }
    if (display_->hasDepthBuffer() && (flags & D3DCLEAR_STENCIL)) {
        glClearStencil(GLint(stencil));
        buffers |= GL_STENCIL_BUFFER_BIT;
    }
    if (!buffers)
        return D3D_OK;
    // Clearing ignores the depth-write state.
    display_->state().depthMask(true);
    display_->clearPicture(buffers, rects, count);
    return D3D_OK;
}

HRESULT GlDevice::SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    if (!matrix)
        return DDERR_INVALIDPARAMS;
    // Held draws were made with the matrices they had: a change draws them first.
    const D3DMATRIX* current = type == D3DTRANSFORMSTATE_WORLD        ? &world_
                               : type == D3DTRANSFORMSTATE_VIEW       ? &view_
                               : type == D3DTRANSFORMSTATE_PROJECTION ? &projection_
                                                                      : nullptr;
    // Setting the same matrix again changes nothing, so the held batch can go on growing.
    if (current && std::memcmp(current, matrix, sizeof *matrix) == 0)
        return D3D_OK;
    display_->drawHeld();
    switch (type) {
    case D3DTRANSFORMSTATE_WORLD:
        world_ = *matrix;
        // OpenGL has one matrix for world and view together, so either change marks it.
        modelviewChanged_ = true;
        return D3D_OK;
    case D3DTRANSFORMSTATE_VIEW:
        view_ = *matrix;
        // Lights are given in world space: they move with the view.
        modelviewChanged_ = lightsChanged_ = true;
        return D3D_OK;
    case D3DTRANSFORMSTATE_PROJECTION:
        projection_ = *matrix;
        projectionChanged_ = true;
        return D3D_OK;
    }
    return DDERR_INVALIDPARAMS;
}

HRESULT GlDevice::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    if (!matrix)
        return DDERR_INVALIDPARAMS;
    switch (type) {
    case D3DTRANSFORMSTATE_WORLD:
        *matrix = world_;
        return D3D_OK;
    case D3DTRANSFORMSTATE_VIEW:
        *matrix = view_;
        return D3D_OK;
    case D3DTRANSFORMSTATE_PROJECTION:
        *matrix = projection_;
        return D3D_OK;
    }
    return DDERR_INVALIDPARAMS;
}

HRESULT GlDevice::SetMaterial(D3DMATERIAL7* material) {
    if (!material)
        return DDERR_INVALIDPARAMS;
    // The material is not part of DrawKey, so a later draw could be joined to the held ones
    // without its change being noticed.
    display_->drawHeld();
    material_ = *material;
    materialChanged_ = true;
    return D3D_OK;
}

HRESULT GlDevice::SetLight(DWORD index, D3DLIGHT7* light) {
    // Both ends of the type range are checked, as applyLights treats whatever is neither
    // directional nor spot as a point light.
    if (index >= DEVICE_LIGHTS || !light || light->dltType < D3DLIGHT_POINT ||
        light->dltType > D3DLIGHT_DIRECTIONAL)
        return DDERR_INVALIDPARAMS;
    display_->drawHeld();
    lights_[index].light = *light;
    // A set light is sent to OpenGL even while disabled, so enabling it later needs no resend.
    lights_[index].set = true;
    lightsChanged_ = true;
    return D3D_OK;
}

HRESULT GlDevice::LightEnable(DWORD index, BOOL enable) {
    if (index >= DEVICE_LIGHTS)
        return DDERR_INVALIDPARAMS;
    display_->drawHeld();
    Light& light = lights_[index];
    if (!light.set) {
        light.light = defaultLight();
        light.set = true;
        lightsChanged_ = true;
    }
    // No lightsChanged_ here: applyLighting passes the enabled flags on separately from the light
    // values.
    light.enabled = enable != FALSE;
    return D3D_OK;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The cast to unsigned turns a negative value into a large one, so one comparison covers both
    // ends.
    if (DWORD(state) >= RENDER_STATES)
        return DDERR_INVALIDPARAMS;
    renderStates_[state] = value;
    return D3D_OK;
}

HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (DWORD(state) >= RENDER_STATES || !value)
        return DDERR_INVALIDPARAMS;
    *value = renderStates_[state];
    return D3D_OK;
}

HRESULT GlDevice::GetTexture(DWORD stage, IDirectDrawSurface7** texture) {
    if (stage >= DEVICE_STAGES || !texture)
        return DDERR_INVALIDPARAMS;
    *texture = textures_[stage];
    // The caller gets a reference of its own; an empty stage gives null and success.
    if (*texture)
        (*texture)->AddRef();
    return D3D_OK;
}

HRESULT GlDevice::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
    if (stage >= DEVICE_STAGES)
        return DDERR_INVALIDPARAMS;
    // The device keeps its own reference while a texture is set.
    if (texture)
        texture->AddRef();
    // The new reference is taken before the old one is released, so setting the same texture again
    // cannot drop its count to zero in between.
    releaseAndClear(textures_[stage]);
    textures_[stage] = texture;
    return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* value) {
    if (stage >= DEVICE_STAGES || DWORD(state) >= STAGE_STATES || !value)
        return DDERR_INVALIDPARAMS;
    *value = stageStates_[stage][state];
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    if (stage >= DEVICE_STAGES || DWORD(state) >= STAGE_STATES)
        return DDERR_INVALIDPARAMS;
    auto& states = stageStates_[stage];
    states[state] = value;
    // The drawing code reads U and V, so the combined state is spread to both; setting U or V
    // alone leaves the combined value as it was.
    if (state == D3DTSS_ADDRESS)
        states[D3DTSS_ADDRESSU] = states[D3DTSS_ADDRESSV] = value;
    return D3D_OK;
}

HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                DWORD vertexCount, DWORD) {
    // Null indices tell draw to take the vertices in order.
    return draw(type, fvf, vertices, vertexCount, nullptr, 0);
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                       DWORD vertexCount, WORD* indices, DWORD indexCount, DWORD) {
    if (!indices)
        return DDERR_INVALIDPARAMS;
    if (indexCount == 0)
        return D3D_OK;
    return draw(type, fvf, vertices, vertexCount, indices, indexCount);
}
