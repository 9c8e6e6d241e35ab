// Inside the layer: the Direct3D 7 device on OpenGL fixed function. Direct3D states are
// kept as set and turned into OpenGL state just before each draw.
#pragma once

#include <array>
#include <memory>

#include "platform/com_object.h"
#include "platform/d3d.h"
#include "platform/fvf_layout.h"
#include "platform/gl_display.h"
#include "platform/gl_draw_batch.h"

// OpenGL guarantees at least eight lights, so each index has a light of its own there.
constexpr DWORD DEVICE_LIGHTS = 8;
// States and textures are kept for eight stages, but drawing reads stage 0 alone.
constexpr DWORD DEVICE_STAGES = 8;

// HeldDraws is a private base: the display gets the device as the holder of waiting draws and
// calls drawHeld back, while users of the device do not see it.
class GlDevice : public ComObject<IDirect3DDevice7>, private HeldDraws {
  public:
    GlDevice(std::shared_ptr<GlDisplay> display, IDirectDrawSurface7* renderTarget);
    ~GlDevice() override;

    HRESULT GetCaps(D3DDEVICEDESC7* desc) override;
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT GetRenderTarget(IDirectDrawSurface7** target) override;
    HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override;
    HRESULT SetMaterial(D3DMATERIAL7* material) override;
    HRESULT SetLight(DWORD index, D3DLIGHT7* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                          DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                 DWORD vertexCount, WORD* indices, DWORD indexCount,
                                 DWORD flags) override;
    HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** texture) override;
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override;

  private:
    // Bounds for state numbers as well as array sizes: a number at or past them is refused by the
    // setters and getters.
    static constexpr size_t RENDER_STATES = 256;
    static constexpr size_t STAGE_STATES = 32;

    // A light that is enabled is also set: LightEnable fills in the default light when none was
    // given.
    struct Light {
        D3DLIGHT7 light{};
        bool set = false;
        bool enabled = false;
    };

    HRESULT draw(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                 const WORD* indices, DWORD indexCount);
    // Must cover each state the apply methods read, unless its setter draws the held batch first,
    // as for matrices, material and lights; otherwise draws with different states would be joined.
    DrawKey drawKey(D3DPRIMITIVETYPE type, bool indexed, DWORD fvf, bool specularColours) const;
    void drawHeld() override;
    void applyRenderStates();
    void applyLighting(const FvfLayout& layout, bool specularColours);
    void applyLights();
    void applyTexture();
    void loadSceneMatrices();
    void setVertexArrays(const FvfLayout& layout, const uint8_t* vertices, DWORD vertexCount);

    std::shared_ptr<GlDisplay> display_;
    // A raw pointer that owns one reference, taken in the constructor and released in the
    // destructor.
    IDirectDrawSurface7* renderTarget_;
    bool inScene_ = false;

    std::array<DWORD, RENDER_STATES> renderStates_{};
    std::array<std::array<DWORD, STAGE_STATES>, DEVICE_STAGES> stageStates_{};
    std::array<IDirectDrawSurface7*, DEVICE_STAGES> textures_{};

    D3DMATRIX world_;
    D3DMATRIX view_;
    D3DMATRIX projection_;
    // Starts true, as does the modelview flag, so the first untransformed draw loads both
    // matrices.
    bool projectionChanged_ = true;
    bool modelviewChanged_ = true;

    D3DMATERIAL7 material_{};
    // Also set after a draw with vertex colours, which overwrite the diffuse colour OpenGL holds.
    bool materialChanged_ = true;
    // Whether the material last sent had its specular colour; false means black was sent instead.
    bool materialSpecular_ = false;
    std::array<Light, DEVICE_LIGHTS> lights_{};
    // Set by a view change too, and cleared by applyLights.
    bool lightsChanged_ = true;

    // Pre-transformed positions as OpenGL takes them, reused between draws.
    std::vector<float> screenPositions_;
    // Small draws that share all their state, drawn as one when something else comes.
    GlDrawBatch held_;
};
