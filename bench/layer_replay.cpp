/*
 * Replays a recorded frame in the order it was captured: one clear, then every draw inside a
 * single scene, then the statistics once the scene is closed. The matrices, states and texture are
 * set afresh before each draw, so no draw relies on what the one before it left behind.
 */
#include "bench/layer_replay.h"

#include "app/display_device.h"
#include "app/statistics.h"

#include <cstddef>

namespace {

void setStates(IDirect3DDevice7* device, RecordedDraw& draw) {
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &draw.world);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, &draw.view);
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &draw.projection);
    // Value i belongs to state i of RECORDED_STATES, so both must keep the same order.
    for (std::size_t i = 0; i < RECORDED_STATES.size(); ++i)
        device->SetRenderState(RECORDED_STATES[i], draw.states[i]);
    device->SetTextureStageState(0, D3DTSS_MINFILTER, draw.minFilter);
    device->SetTextureStageState(0, D3DTSS_MAGFILTER, draw.magFilter);
    device->SetTexture(0, draw.texture);
}

} // namespace

void replayThroughLayer(const RecordedFrame& recorded) {
    IDirect3DDevice7* device = displayDevice();
    // The device takes the vertices and matrices as writable pointers.
    auto& frame = const_cast<RecordedFrame&>(recorded);
    // With no rectangles given, the clear covers the whole viewport.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, frame.clearColour, 1, 0);
    device->BeginScene();
    for (RecordedDraw& draw : frame.draws) {
        setStates(device, draw);
        if (draw.indices.empty())
            device->DrawPrimitive(draw.type, draw.fvf, draw.vertices.data(), draw.vertexCount, 0);
        else
            device->DrawIndexedPrimitive(draw.type, draw.fvf, draw.vertices.data(),
                                         draw.vertexCount, draw.indices.data(),
                                         DWORD(draw.indices.size()), 0);
    }
    device->EndScene();
    drawStatistics();
}
