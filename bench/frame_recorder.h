// A device that passes every call on to the real one and keeps what one frame drew: each
// draw with its vertices, indices, matrices, texture and the states it was drawn with.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/d3d.h"

// One draw, complete in itself apart from the pixels of its texture. The states are held twice: as
// decoded flags and values, and as the device's raw numbers.
struct RecordedDraw {
    D3DPRIMITIVETYPE type;
    DWORD fvf;
    DWORD vertexCount;
    // Raw vertices laid end to end, 32 bytes each, to be read according to fvf.
    std::vector<uint8_t> vertices;
    // Empty for a draw made without indices.
    std::vector<WORD> indices;
    D3DMATRIX world, view, projection;
    // Not owned, and null if the first stage had no texture; otherwise a key into
    // RecordedFrame::textures.
    IDirectDrawSurface7* texture;
    // Here lighting is already false for pre-transformed vertices, while states keeps the raw
    // value.
    bool depthTest, depthWrite, blend, lighting, cull, specular;
    DWORD sourceBlend, destinationBlend, ambient;
    // Taken from the magnification filter alone: true for anything but point sampling.
    bool linearFilter;
    // The device's own values of RECORDED_STATES and of the first stage's filters, to replay the
    // draw through the layer.
    std::array<DWORD, 10> states;
    DWORD minFilter, magFilter;
};

// The order matters: entry i names the state whose value is in RecordedDraw::states[i], so a
// change in length must be made in both arrays.
extern const std::array<D3DRENDERSTATETYPE, 10> RECORDED_STATES;

// A texture as 0xAARRGGBB pixels, rows top-down.
struct RecordedTexture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The draws are in the order they were made, which blending depends on. Each texture holds its
// pixels as they were at the first draw that used it.
struct RecordedFrame {
    D3DCOLOR clearColour = 0;
    std::vector<RecordedDraw> draws;
    std::map<IDirectDrawSurface7*, RecordedTexture> textures;
};

// Stands in wherever drawing code takes a device. Only Clear and the two draw calls add to the
// recording; the rest just forward, so the real device holds all the state that record() reads
// back.
class FrameRecorder : public IDirect3DDevice7 {
  public:
    // Takes no reference on the device, which must outlive the recorder.
    explicit FrameRecorder(IDirect3DDevice7* device);
    // The frame drawn so far, with the pixels of every texture it used.
    RecordedFrame take();

    // Counts references on the real device; releasing the recorder never deletes it, so its owner
    // decides its lifetime.
    ULONG AddRef() override { return device_->AddRef(); }
    ULONG Release() override { return device_->Release(); }
    HRESULT GetCaps(D3DDEVICEDESC7* desc) override { return device_->GetCaps(desc); }
    HRESULT EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback, LPVOID context) override {
        return device_->EnumTextureFormats(callback, context);
    }
    HRESULT BeginScene() override { return device_->BeginScene(); }
    HRESULT EndScene() override { return device_->EndScene(); }
    HRESULT GetRenderTarget(IDirectDrawSurface7** target) override {
        return device_->GetRenderTarget(target);
    }
    HRESULT Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                  DWORD stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override {
        return device_->SetTransform(type, matrix);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) override {
        return device_->GetTransform(type, matrix);
    }
    HRESULT SetMaterial(D3DMATERIAL7* material) override { return device_->SetMaterial(material); }
    HRESULT SetLight(DWORD index, D3DLIGHT7* light) override {
        return device_->SetLight(index, light);
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override {
        return device_->LightEnable(index, enable);
    }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        return device_->SetRenderState(state, value);
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        return device_->GetRenderState(state, value);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices, DWORD vertexCount,
                          DWORD flags) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                 DWORD vertexCount, WORD* indices, DWORD indexCount,
                                 DWORD flags) override;
    HRESULT GetTexture(DWORD stage, IDirectDrawSurface7** texture) override {
        return device_->GetTexture(stage, texture);
    }
    HRESULT SetTexture(DWORD stage, IDirectDrawSurface7* texture) override {
        return device_->SetTexture(stage, texture);
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 DWORD* value) override {
        return device_->GetTextureStageState(stage, state, value);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                 DWORD value) override {
        return device_->SetTextureStageState(stage, state, value);
    }

  private:
    // Must run before the draw is forwarded, while the device still has the states set for it.
    // Expects vertexCount vertices of 32 bytes; indices may be null.
    void record(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD vertexCount,
                const WORD* indices, DWORD indexCount);
    DWORD renderState(D3DRENDERSTATETYPE state);

    IDirect3DDevice7* device_;
    RecordedFrame frame_;
};
