// Placeholder until the particle effects land.
#include "playfield/smoke_puff.h"

#include "scene/scene_object.h"

int32_t puffCount = 0;

SmokePuff::~SmokePuff() = default;

void updatePuffs(ObjectList& list) {
    int32_t count = 0;
    for (ObjectListNode* node = list.head; node; node = node->next)
        ++count;
    puffCount = count;
}

void drawPuffs(IDirect3DDevice7* device, ObjectList&, D3DMATRIX) {
    D3DMATRIX identity = identityMatrix();
    device->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
}
