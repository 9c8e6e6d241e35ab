/*
 * Ages the particles in fixed sub-steps and draws them as squares that face the camera.
 * updatePuffs walks the list, lets advance turn the elapsed time into sub-steps, and unlinks a
 * puff once simulateSubStep has marked it dead. drawPuffs only reads the puffs and takes the
 * camera's axes from the view matrix it is given.
 */
#include "playfield/smoke_puff.h"

#include "game/match_rules.h"
#include "platform/d3dx.h"
#include "scene/scene_object.h"

int32_t puffCount = 0;
const ObjectListNode* heldPuffs = nullptr;
int32_t heldPuffCount = 0;

SmokePuff::~SmokePuff() = default;

namespace {
constexpr float GRAVITY = 5.0f;
constexpr float FADE = 0.95f;
constexpr float GROWTH = 1.01f;

// The alpha times the single-precision fade factor, truncated: 255 reaches 0 in 61 steps.
uint32_t fadedAlpha(uint32_t colour) {
    double alpha = static_cast<double>(colour >> 24);
    // The float factor lies just below 0.95, so alpha 20 gives 18.9999998 and truncates to 18, not
    // 19. Truncation also lets the fade finish, as alpha 1 becomes 0.
    return static_cast<uint32_t>(alpha * static_cast<double>(FADE));
}

void simulateSubStep(SmokePuff& puff) {
    if (puff.behaviour & PUFF_MOVES) {
        // Drift changes before position: a puff rising at 2 with a stepTime of 0.01 first slows to
        // 1.95, then climbs 0.0195.
        if (puff.behaviour & PUFF_FALLS)
            puff.drift.y -= GRAVITY * puff.stepTime;
        puff.position.x += puff.drift.x * puff.stepTime;
        puff.position.y += puff.drift.y * puff.stepTime;
        puff.position.z += puff.drift.z * puff.stepTime;
    }
    if (puff.behaviour & PUFF_FADES) {
        uint32_t alpha = fadedAlpha(puff.colour);
        puff.colour = (alpha << 24) | (puff.colour & 0x00FFFFFFu);
        puff.size *= GROWTH;
        // Replacing the whole value also clears the move and fade bits, so sub-steps left in this
        // update change nothing more.
        if (alpha == 0)
            puff.behaviour = PUFF_DEAD;
    }
}

void advance(SmokePuff& puff) {
    if (!(puff.behaviour & PUFF_STEPPED))
        return;
    puff.stepClock += StepTime;
    // The remainder carries over: a clock of 0.035 with a stepTime of 0.01 runs three sub-steps
    // and keeps 0.005. stepTime must be above 0, or the loop would not end.
    while (puff.stepClock > puff.stepTime) {
        simulateSubStep(puff);
        puff.stepClock -= puff.stepTime;
    }
}

D3DVECTOR add(D3DVECTOR a, D3DVECTOR b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3DVECTOR subtract(D3DVECTOR a, D3DVECTOR b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3DVECTOR scale(D3DVECTOR v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}

void setCorner(D3DLVERTEX& corner, D3DVECTOR position, D3DCOLOR colour) {
    corner.x = position.x;
    corner.y = position.y;
    corner.z = position.z;
    corner.color = colour;
}
} // namespace

void updatePuffs(ObjectList& list) {
    puffCount = 0;
    ObjectListNode* node = list.head;
    while (node != nullptr && node != heldPuffs) {
        ++puffCount;
        auto* puff = static_cast<SmokePuff*>(node->object);
        advance(*puff);
        node = (puff->behaviour & PUFF_DEAD) ? list.remove(node) : node->next;
    }
    // Stopping before the end means the walk met heldPuffs, so the puffs from there on are counted
    // but not advanced.
    if (node != nullptr)
        puffCount += heldPuffCount;
}

void drawPuffs(IDirect3DDevice7* device, ObjectList& list, D3DMATRIX view) {
    D3DMATRIX identity = identityMatrix();
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);

    // A singular view keeps the identity rather than unset memory.
    D3DXMATRIX inverse = identityMatrix();
    D3DXMatrixInverse(&inverse, nullptr, &view);
    D3DXVECTOR3 right = {1, 0, 0};
    D3DXVECTOR3 up = {0, 1, 0};
    // The inverse view turns the camera's right and up into world directions; transformed as
    // normals, they ignore its translation.
    D3DXVec3TransformNormal(&right, &right, &inverse);
    D3DXVec3TransformNormal(&up, &up, &inverse);
    const D3DVECTOR rightUp = add(right, up);
    const D3DVECTOR rightDown = subtract(right, up);
    const D3DVECTOR leftUp = subtract(up, right);

    D3DLVERTEX corners[4] = {
        {0, 0, 0, 0, 0, 0, 1, 0},
        {0, 0, 0, 0, 0, 0, 1, 1},
        {0, 0, 0, 0, 0, 0, 0, 1},
        {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (ObjectListNode* node = list.head; node != nullptr; node = node->next) {
        const auto* puff = static_cast<const SmokePuff*>(node->object);
        const D3DVECTOR p = puff->position;
        const float s = puff->size;
        // The corners go round the square, as a fan needs. Each lies size along both axes from the
        // centre, so with a view that does not scale, size 1 gives an edge of 2.
        setCorner(corners[0], add(p, scale(rightUp, s)), puff->colour);
        setCorner(corners[1], add(p, scale(rightDown, s)), puff->colour);
        setCorner(corners[2], subtract(p, scale(rightUp, s)), puff->colour);
        setCorner(corners[3], add(p, scale(leftUp, s)), puff->colour);

        // Depth writes are off so that one puff does not hide another, and the blend only adds
        // light, so the list needs no sorting.
        device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
        device->SetTexture(0, puff->texture);
        device->DrawPrimitive(D3DPT_TRIANGLEFAN, D3DFVF_LVERTEX, corners, 4, 0);
        device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
        device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
        device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
    }
}
