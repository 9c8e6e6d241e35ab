/*
 * Stands in for a Direct3D device by writing down what it is asked to do. Each interface method
 * other than the reference counting appends an entry through record and fills in its arguments.
 * Setters of transforms, render states, stage states and textures also store the latest value in a
 * map, and both the interface getters and the unrecorded lookups read those maps. The history and
 * the maps are separate: clearing the calls leaves the current state as it was.
 */
#include "tests/support/recording_device.h"

#include <algorithm>

#include "scene/scene_object.h"

// Adds up the parts the format names. XYZ with a normal and one texture set gives 12 + 12 + 8 = 32
// bytes; XYZRHW with diffuse, specular and one set gives 16 + 4 + 4 + 8 = 32. A position type
// other than these two adds nothing, so such formats must not be measured with it.
size_t vertexSizeOf(DWORD fvf) {
    size_t size = 0;
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ)
        size += 12;
    else if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW)
        size += 16;
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_RESERVED1)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    // The count sits in a bit field of the format, so it is masked and shifted down. Each set is
    // taken as two floats, the default size.
    size += 8 * ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    return size;
}

RecordingDevice::RecordingDevice() {
    caps.dpcTriCaps.dwSize = sizeof(D3DPRIMCAPS);
    caps.dpcTriCaps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA;
    // Copied after the triangle caps are filled in, so lines start out with the same ones. A test
    // that changes dpcTriCaps later must change dpcLineCaps itself.
    caps.dpcLineCaps = caps.dpcTriCaps;
    caps.dwMaxTextureWidth = 2048;
    caps.dwMaxTextureHeight = 2048;
    caps.deviceGUID = IID_IDirect3DHALDevice;
}

// The reference points into calls and holds only until the next record or forgetCalls, since a
// growing vector may move its elements. Callers fill in their fields before anything else is
// recorded.
DeviceCall& RecordingDevice::record(std::string name) {
    calls.push_back({});
    calls.back().name = std::move(name);
    return calls.back();
}

// The pointers lead into calls, so they must be used before the device gets another call or the
// history is cleared.
std::vector<const DeviceCall*> RecordingDevice::callsNamed(std::string_view name) const {
    std::vector<const DeviceCall*> found;
    for (const DeviceCall& call : calls)
        if (call.name == name)
            found.push_back(&call);
    return found;
}

size_t RecordingDevice::count(std::string_view name) const {
    return std::count_if(calls.begin(), calls.end(),
                         [name](const DeviceCall& call) { return call.name == name; });
}

std::vector<std::string> RecordingDevice::names() const {
    std::vector<std::string> all;
    for (const DeviceCall& call : calls)
        all.push_back(call.name);
    return all;
}

D3DMATRIX RecordingDevice::transform(D3DTRANSFORMSTATETYPE type) const {
    auto found = transforms.find(type);
    // Uses find because operator[] would add a zeroed matrix for a type never set, where identity
    // is wanted.
    return found == transforms.end() ? identityMatrix() : found->second;
}

DWORD RecordingDevice::renderState(D3DRENDERSTATETYPE state) const {
    auto found = renderStates.find(state);
    // A state never set answers 0 even where Direct3D's own default differs, as for the cull mode.
    // A test that depends on such a default must set it first.
    return found == renderStates.end() ? 0 : found->second;
}

DWORD RecordingDevice::textureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state) const {
    auto found = stageStates.find({stage, state});
    return found == stageStates.end() ? 0 : found->second;
}

IDirectDrawSurface7* RecordingDevice::boundTexture(DWORD stage) const {
    auto found = textures.find(stage);
    return found == textures.end() ? nullptr : found->second;
}

ULONG RecordingDevice::AddRef() {
    return ++references;
}

ULONG RecordingDevice::Release() {
    return --references;
}

HRESULT RecordingDevice::GetCaps(D3DDEVICEDESC7* desc) {
    record("GetCaps");
    *desc = caps;
    return D3D_OK;
}

HRESULT RecordingDevice::EnumTextureFormats(LPD3DENUMPIXELFORMATSCALLBACK callback,
                                            LPVOID context) {
    record("EnumTextureFormats");
    // Each format is copied, so a callback that writes to the one it is handed leaves
    // textureFormats unchanged.
    for (DDPIXELFORMAT format : textureFormats)
        if (callback(&format, context) == D3DENUMRET_CANCEL)
            break;
    return D3D_OK;
}

HRESULT RecordingDevice::BeginScene() {
    record("BeginScene");
    // A failing result is recorded like a good one, so a test can check what the caller does after
    // the failure.
    return beginSceneResult;
}

HRESULT RecordingDevice::EndScene() {
    record("EndScene");
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderTarget(IDirectDrawSurface7** target) {
    record("GetRenderTarget");
    *target = renderTarget;
    // The null has already been stored in target, so a caller that fails here does not keep an old
    // pointer.
    if (!renderTarget)
        return E_FAIL;
    renderTarget->AddRef();
    return D3D_OK;
}

// Only the number of rectangles is kept; the rectangles themselves are not recorded.
HRESULT RecordingDevice::Clear(DWORD count, D3DRECT*, DWORD flags, D3DCOLOR color, D3DVALUE z,
                               DWORD stencil) {
    DeviceCall& call = record("Clear");
    call.rectCount = count;
    call.clearFlags = flags;
    call.clearColor = color;
    call.clearZ = z;
    call.clearStencil = stencil;
    return D3D_OK;
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    DeviceCall& call = record("SetTransform");
    call.state = type;
    // The matrix is copied into both the call and the map. A later SetTransform of the same type
    // replaces the map's copy, while this call keeps what it was given.
    call.matrix = *matrix;
    transforms[type] = *matrix;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix) {
    record("GetTransform").state = type;
    *matrix = transform(type);
    return D3D_OK;
}

HRESULT RecordingDevice::SetMaterial(D3DMATERIAL7* material) {
    // Materials, like lights, live only in the call entry. No map holds the current one, so it is
    // gone once the calls are cleared.
    record("SetMaterial").material = *material;
    return D3D_OK;
}

HRESULT RecordingDevice::SetLight(DWORD index, D3DLIGHT7* light) {
    DeviceCall& call = record("SetLight");
    call.state = index;
    call.light = *light;
    return D3D_OK;
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
    DeviceCall& call = record("LightEnable");
    call.state = index;
    call.value = static_cast<DWORD>(enable);
    return D3D_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    DeviceCall& call = record("SetRenderState");
    call.state = state;
    call.value = value;
    renderStates[state] = value;
    return D3D_OK;
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    record("GetRenderState").state = state;
    *value = renderState(state);
    return D3D_OK;
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                       DWORD vertexCount, DWORD flags) {
    DeviceCall& call = record("DrawPrimitive");
    call.primitive = type;
    call.fvf = fvf;
    call.vertexCount = vertexCount;
    call.drawFlags = flags;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    // The bytes are copied because the caller may reuse its buffer after the draw. Four vertices
    // of 28 bytes give 112 bytes. With null vertices the count is still recorded and vertexBytes
    // stays empty.
    if (bytes)
        call.vertexBytes.assign(bytes, bytes + vertexCount * vertexSizeOf(fvf));
    return D3D_OK;
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, LPVOID vertices,
                                              DWORD vertexCount, WORD* indices, DWORD indexCount,
                                              DWORD flags) {
    DeviceCall& call = record("DrawIndexedPrimitive");
    call.primitive = type;
    call.fvf = fvf;
    call.vertexCount = vertexCount;
    call.indexCount = indexCount;
    call.drawFlags = flags;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    if (bytes)
        call.vertexBytes.assign(bytes, bytes + vertexCount * vertexSizeOf(fvf));
    // Null indices leave the list empty while indexCount keeps the number asked for, so the two
    // can differ.
    if (indices)
        call.indices.assign(indices, indices + indexCount);
    return D3D_OK;
}

HRESULT RecordingDevice::GetTexture(DWORD stage, IDirectDrawSurface7** texture) {
    IDirectDrawSurface7* bound = boundTexture(stage);
    DeviceCall& call = record("GetTexture");
    call.stage = stage;
    call.texture = bound;
    // This reference is the caller's to release. The pointer kept in the call entry is not
    // counted.
    if (bound)
        bound->AddRef();
    *texture = bound;
    return D3D_OK;
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirectDrawSurface7* texture) {
    DeviceCall& call = record("SetTexture");
    call.stage = stage;
    call.texture = texture;
    // Binding null stores a null entry, which reads the same as a stage never bound. The pointer
    // is not counted, so the surface must outlive any later GetTexture of this stage.
    textures[stage] = texture;
    return D3D_OK;
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                              DWORD* value) {
    DeviceCall& call = record("GetTextureStageState");
    call.stage = stage;
    call.state = state;
    *value = textureStageState(stage, state);
    return D3D_OK;
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state,
                                              DWORD value) {
    DeviceCall& call = record("SetTextureStageState");
    call.stage = stage;
    call.state = state;
    call.value = value;
    // The key joins stage and state, so the same state on stages 0 and 1 is held apart.
    stageStates[{stage, state}] = value;
    return D3D_OK;
}

HRESULT FakeTexture::GetSurfaceDesc(DDSURFACEDESC2* desc) {
    *desc = {};
    desc->dwSize = sizeof(DDSURFACEDESC2);
    // Flags just the fields filled in below. The rest, the pitch among them, stay zero from the
    // clearing above.
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc->dwWidth = width;
    desc->dwHeight = height;
    desc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    desc->ddpfPixelFormat.dwFlags = DDPF_RGB | DDPF_ALPHAPIXELS;
    desc->ddpfPixelFormat.dwRGBBitCount = 32;
    // The four masks split the 32 bits without overlap, alpha in the top byte and blue in the
    // lowest, so opaque red is 0xFFFF0000.
    desc->ddpfPixelFormat.dwRGBAlphaBitMask = 0xFF000000u;
    desc->ddpfPixelFormat.dwRBitMask = 0x00FF0000u;
    desc->ddpfPixelFormat.dwGBitMask = 0x0000FF00u;
    desc->ddpfPixelFormat.dwBBitMask = 0x000000FFu;
    desc->ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    return DD_OK;
}
