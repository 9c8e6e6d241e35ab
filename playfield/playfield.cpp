#include "playfield/playfield.h"

#include "playfield/smoke_puff.h"

namespace {

SceneObject* objectOf(ObjectListNode* node) {
    return static_cast<SceneObject*>(node->object);
}

// Updates every object that asks for it and unlinks, in the same pass, those that finished.
void updateList(ObjectList& list, float time) {
    ObjectListNode* node = list.head;
    while (node) {
        SceneObject* object = objectOf(node);
        if (object->flags & FLAG_UPDATED)
            object->update(time);
        if (object->flags & FLAG_REMOVE)
            node = list.remove(node);
        else
            node = node->next;
    }
}

void drawList(ObjectList& list, IDirect3DDevice7* device) {
    for (ObjectListNode* node = list.head; node; node = node->next) {
        SceneObject* object = objectOf(node);
        if (object->flags & FLAG_DRAWN)
            object->render(device);
    }
}

} // namespace

Playfield::Playfield() = default;

// The members go in reverse order of declaration: solids, projectiles, particles.
Playfield::~Playfield() = default;

void Playfield::disownSolids() {
    solids.ownsObjects = 0;
}

void Playfield::update(float time) {
    updateList(solids, time);
    updateList(projectiles, time);
    updatePuffs(particles);
}

void Playfield::draw(IDirect3DDevice7* device) {
    drawList(solids, device);
    drawList(projectiles, device);
    D3DMATRIX view = identityMatrix();
    device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view);
    drawPuffs(device, particles, view);
}
