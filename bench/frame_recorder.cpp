/*
 * Records a frame by copying what each draw depends on just before the draw goes on to the real
 * device. Render states, matrices and filters are not tracked as they are set but read back from
 * the device at each draw. Textures are converted to one 32-bit layout and kept once per surface,
 * however many draws use them. The finished frame is handed over by take(), which leaves the
 * recorder empty for another.
 */
#include "bench/frame_recorder.h"

#include <cstring>

namespace {

// Every vertex format the game draws (mesh, lit and pre-transformed vertices) is 32 bytes.
constexpr size_t VERTEX_BYTES = 32;

// Counts the zero bits below the mask: 0xF800 gives 11. A zero mask gives 0; without that test the
// loop would never end.
int maskShift(DWORD mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// One channel widened to eight bits.
uint32_t channel(uint32_t pixel, DWORD mask) {
    // A channel the format lacks reads as full, so a texture without alpha comes out opaque.
    if (!mask)
        return 255;
    uint32_t value = (pixel & mask) >> maskShift(mask);
    uint32_t top = mask >> maskShift(mask);
    // Scaled by the channel's largest value so that full stays full: in five bits 31 becomes 255
    // and 16 becomes 131.
    return value * 255 / top;
}

// If the surface cannot be locked the result has zero size and no pixels.
RecordedTexture readTexture(IDirectDrawSurface7* surface) {
    RecordedTexture texture;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(surface->Lock(nullptr, &desc, DDLOCK_READONLY, nullptr)))
        return texture;
    texture.width = int(desc.dwWidth);
    texture.height = int(desc.dwHeight);
    // Opaque mid-grey, which remains for compressed textures and for pixel sizes other than two or
    // four bytes.
    texture.pixels.assign(size_t(texture.width) * texture.height, 0xFF808080u);
    const DDPIXELFORMAT& format = desc.ddpfPixelFormat;
    bool compressed = format.dwFlags & DDPF_FOURCC;
    size_t bytes = format.dwRGBBitCount / 8;
    if (!compressed && (bytes == 2 || bytes == 4)) {
        DWORD alphaMask = (format.dwFlags & DDPF_ALPHAPIXELS) ? format.dwRGBAlphaBitMask : 0;
        for (int y = 0; y < texture.height; ++y) {
            // Rows are stepped by the surface's pitch, which can be larger than the width in
            // bytes.
            const auto* row = static_cast<const uint8_t*>(desc.lpSurface) + size_t(y) * desc.lPitch;
            for (int x = 0; x < texture.width; ++x) {
                uint32_t pixel = 0;
                // Copies only the pixel's own bytes into a zeroed value, so two-byte pixels leave
                // the upper half clear and alignment does not matter.
                std::memcpy(&pixel, row + x * bytes, bytes);
                texture.pixels[size_t(y) * texture.width + x] =
                    channel(pixel, alphaMask) << 24 | channel(pixel, format.dwRBitMask) << 16 |
                    channel(pixel, format.dwGBitMask) << 8 | channel(pixel, format.dwBBitMask);
            }
        }
    }
    surface->Unlock(nullptr);
    return texture;
}

} // namespace

const std::array<D3DRENDERSTATETYPE, 10> RECORDED_STATES = {
    D3DRENDERSTATE_ZENABLE,  D3DRENDERSTATE_ZWRITEENABLE,   D3DRENDERSTATE_ALPHABLENDENABLE,
    D3DRENDERSTATE_SRCBLEND, D3DRENDERSTATE_DESTBLEND,      D3DRENDERSTATE_LIGHTING,
    D3DRENDERSTATE_CULLMODE, D3DRENDERSTATE_SPECULARENABLE, D3DRENDERSTATE_AMBIENT,
    D3DRENDERSTATE_SHADEMODE};

FrameRecorder::FrameRecorder(IDirect3DDevice7* device) : device_(device) {}

DWORD FrameRecorder::renderState(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    device_->GetRenderState(state, &value);
    return value;
}

HRESULT FrameRecorder::Clear(DWORD count, D3DRECT* rects, DWORD flags, D3DCOLOR color, D3DVALUE z,
                             DWORD stencil) {
    // Clears of depth or stencil alone leave the colour as it was; of several target clears the
    // last one counts.
    if (flags & D3DCLEAR_TARGET)
        frame_.clearColour = color;
    return device_->Clear(count, rects, flags, color, z, stencil);
}

void FrameRecorder::record(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                           DWORD vertexCount, const WORD* indices, DWORD indexCount) {
    RecordedDraw draw{};
    draw.type = type;
    draw.fvf = fvf;
    draw.vertexCount = vertexCount;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // The bytes are copied because the caller may reuse its buffer after the draw; four vertices
    // make 128 bytes.
    draw.vertices.assign(bytes, bytes + vertexCount * VERTEX_BYTES);
    if (indices)
        draw.indices.assign(indices, indices + indexCount);
    device_->GetTransform(D3DTRANSFORMSTATE_WORLD, &draw.world);
    device_->GetTransform(D3DTRANSFORMSTATE_VIEW, &draw.view);
    device_->GetTransform(D3DTRANSFORMSTATE_PROJECTION, &draw.projection);
    // GetTexture adds a reference, given back by the Release below. After that the pointer serves
    // as the key to the pixels and does not keep the surface alive.
    device_->GetTexture(0, &draw.texture);
    if (draw.texture) {
        if (!frame_.textures.count(draw.texture))
            frame_.textures[draw.texture] = readTexture(draw.texture);
        draw.texture->Release();
    }
    draw.depthTest = renderState(D3DRENDERSTATE_ZENABLE) != 0;
    draw.depthWrite = renderState(D3DRENDERSTATE_ZWRITEENABLE) != 0;
    draw.blend = renderState(D3DRENDERSTATE_ALPHABLENDENABLE) != 0;
    // Pre-transformed vertices bypass the device's lighting, so the flag is false for them
    // whatever the state says.
    draw.lighting = renderState(D3DRENDERSTATE_LIGHTING) != 0 && !(fvf & D3DFVF_XYZRHW);
    draw.cull = renderState(D3DRENDERSTATE_CULLMODE) != D3DCULL_NONE;
    draw.specular = renderState(D3DRENDERSTATE_SPECULARENABLE) != 0;
    draw.sourceBlend = renderState(D3DRENDERSTATE_SRCBLEND);
    draw.destinationBlend = renderState(D3DRENDERSTATE_DESTBLEND);
    draw.ambient = renderState(D3DRENDERSTATE_AMBIENT);
    for (size_t i = 0; i < RECORDED_STATES.size(); ++i)
        draw.states[i] = renderState(RECORDED_STATES[i]);
    device_->GetTextureStageState(0, D3DTSS_MINFILTER, &draw.minFilter);
    device_->GetTextureStageState(0, D3DTSS_MAGFILTER, &draw.magFilter);
    draw.linearFilter = draw.magFilter != D3DTFG_POINT;
    frame_.draws.push_back(std::move(draw));
}

HRESULT FrameRecorder::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                     DWORD vertexCount, DWORD flags) {
    // A call without vertices is not recorded but is still passed on, so the device's own result
    // comes back.
    if (vertices)
        record(type, fvf, vertices, vertexCount, nullptr, 0);
    return device_->DrawPrimitive(type, fvf, vertices, vertexCount, flags);
}

HRESULT FrameRecorder::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                            DWORD vertexCount, WORD* indices, DWORD indexCount,
                                            DWORD flags) {
    if (vertices && indices)
        record(type, fvf, vertices, vertexCount, indices, indexCount);
    return device_->DrawIndexedPrimitive(type, fvf, vertices, vertexCount, indices, indexCount,
                                         flags);
}

RecordedFrame FrameRecorder::take() {
    RecordedFrame frame = std::move(frame_);
    // Resets the colour as well as the containers, so nothing carries over into the next frame.
    frame_ = RecordedFrame{};
    return frame;
}
