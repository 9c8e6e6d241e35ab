// Test doubles of the Direct3D device and of a texture surface.
//
// RecordingDevice records every call made on it, in order, as a DeviceCall, and answers the
// getters from what was set before:
//   - GetTransform: the matrix last set for that type (identity before any SetTransform).
//   - GetRenderState, GetTextureStageState: the value last set (0 before).
//   - GetTexture: the texture last bound to the stage, with an added reference (null before).
//   - GetRenderTarget: `renderTarget` with an added reference, E_FAIL while it is null.
//   - GetCaps: a copy of `caps` (triangle texture caps PERSPECTIVE | ALPHA, the HAL device).
//   - EnumTextureFormats: hands each of `textureFormats` to the callback until it cancels.
//   - BeginScene: `beginSceneResult`; every other call answers D3D_OK.
// SetTexture does not take a reference: the device only records the pointer.
//
// Reference counting: the count starts at 1 and refCount() reports it; Release never deletes.
// The test owns the double: make it on the stack, as a member, or in a std::unique_ptr.
// FakeTexture follows the same rule.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/d3d.h"

// One recorded call. Only the fields that the call has are filled; the rest stay zero.
struct DeviceCall {
    std::string name; // the method, e.g. "SetTransform", "DrawIndexedPrimitive"

    // The state selector: transform type, render state, texture-stage state or light index.
    DWORD state = 0;
    DWORD stage = 0; // texture stage
    // The state value set (render state, texture-stage state, LightEnable's flag).
    DWORD value = 0;
    D3DMATRIX matrix = {};                  // SetTransform's matrix
    IDirectDrawSurface7* texture = nullptr; // SetTexture's argument, GetTexture's answer
    D3DMATERIAL7 material = {};             // SetMaterial
    D3DLIGHT7 light = {};                   // SetLight

    // Clear.
    DWORD clearFlags = 0;
    D3DCOLOR clearColor = 0;
    float clearZ = 0;
    DWORD clearStencil = 0;
    DWORD rectCount = 0;

    // DrawPrimitive and DrawIndexedPrimitive.
    D3DPRIMITIVETYPE primitive = D3DPT_POINTLIST;
    DWORD fvf = 0;
    DWORD vertexCount = 0;
    DWORD indexCount = 0;
    DWORD drawFlags = 0;
    std::vector<uint8_t> vertexBytes; // vertexCount vertices of the size the fvf gives
    std::vector<WORD> indices;

    // The drawn vertices as records of type V (V must have the fvf's layout).
    template <class V> std::vector<V> verticesAs() const {
        std::vector<V> out(vertexBytes.size() / sizeof(V));
        if (!out.empty())
            std::memcpy(out.data(), vertexBytes.data(), out.size() * sizeof(V));
        return out;
    }
};

// The size in bytes of one vertex of the flexible vertex format.
size_t vertexSizeOf(DWORD fvf);

class RecordingDevice : public IDirect3DDevice7 {
  public:
    RecordingDevice();
    ~RecordingDevice() override = default;

    // Configuration, set by the test before the code under test runs.
    D3DDEVICEDESC7 caps = {};
    std::vector<DDPIXELFORMAT> textureFormats;
    HRESULT beginSceneResult = D3D_OK;
    IDirectDrawSurface7* renderTarget = nullptr;

    // Every call so far, in order.
    std::vector<DeviceCall> calls;
    std::vector<const DeviceCall*> callsNamed(std::string_view name) const;
    size_t count(std::string_view name) const;
    // The names of all calls, in order (handy to check a sequence).
    std::vector<std::string> names() const;
    void forgetCalls() { calls.clear(); }

    // Current state, without recording a call or taking a reference.
    D3DMATRIX transform(D3DTRANSFORMSTATETYPE type) const;
    DWORD renderState(D3DRENDERSTATETYPE state) const;
    DWORD textureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const;
    IDirectDrawSurface7* boundTexture(DWORD stage) const;
    ULONG refCount() const { return references; }

    ULONG AddRef() override;
    ULONG Release() override;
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
    DeviceCall& record(std::string name);

    ULONG references = 1;
    std::map<DWORD, D3DMATRIX> transforms;
    std::map<DWORD, DWORD> renderStates;
    std::map<std::pair<DWORD, DWORD>, DWORD> stageStates;
    std::map<DWORD, IDirectDrawSurface7*> textures;
};

// A texture surface of a given size. GetSurfaceDesc reports the size with the 32-bit ARGB
// format; IsLost and Restore answer DD_OK; the other methods answer E_NOTIMPL.
class FakeTexture : public IDirectDrawSurface7 {
  public:
    explicit FakeTexture(DWORD width = 64, DWORD height = 64) : width(width), height(height) {}
    ~FakeTexture() override = default;

    DWORD width;
    DWORD height;
    ULONG refCount() const { return references; }

    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetDC(HDC*) override { return E_NOTIMPL; }
    HRESULT ReleaseDC(HDC) override { return E_NOTIMPL; }
    HRESULT GetDDInterface(LPVOID*) override { return E_NOTIMPL; }
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) override;
    HRESULT Lock(RECT*, DDSURFACEDESC2*, DWORD, HANDLE) override { return E_NOTIMPL; }
    HRESULT Unlock(RECT*) override { return E_NOTIMPL; }
    HRESULT IsLost() override { return DD_OK; }
    HRESULT Restore() override { return DD_OK; }

  private:
    ULONG references = 1;
};
