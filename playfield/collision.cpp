// The Playfield's collision queries: the swept path of a projectile and the overlap test of
// a mover that has taken a step.
#include "playfield/playfield.h"

namespace {

bool insideArena(float x, float y, float z) {
    return x <= ARENA_HALF_X && x >= -ARENA_HALF_X && y <= ARENA_HALF_Y && y >= -ARENA_HALF_Y &&
           z <= ARENA_HALF_Z && z >= -ARENA_HALF_Z;
}

SceneObject* objectOf(ObjectListNode* node) {
    return static_cast<SceneObject*>(node->object);
}

} // namespace

bool Playfield::sweepMove(SceneObject* mover) {
    SegmentQuery query;
    const D3DMATRIX& from = mover->previousWorld;
    const D3DMATRIX& to = mover->world;
    query.start = {from._41, from._42, from._43};
    query.delta = {to._41 - from._41, to._42 - from._42, to._43 - from._43};
    query.fraction = 0;
    query.hitObject = nullptr;
    mover->underTest = 1;

    // Every hit shortens the path, so after the walk it ends at the nearest contact.
    bool met = false;
    for (ObjectListNode* node = solids.head; node; node = node->next) {
        SceneObject* object = objectOf(node);
        if (object->underTest)
            continue;
        if (object->segmentHits(&query)) {
            query.delta = {query.delta.x * query.fraction, query.delta.y * query.fraction,
                           query.delta.z * query.fraction};
            met = true;
        }
    }

    const D3DVECTOR end = {query.start.x + query.delta.x, query.start.y + query.delta.y,
                           query.start.z + query.delta.z};
    if (met) {
        mover->world._41 = end.x;
        mover->world._42 = end.y;
        mover->world._43 = end.z;
        if (query.hitObject)
            query.hitObject->onCollision(mover, query.delta.x, query.delta.y, query.delta.z);
        mover->underTest = 0;
        return false;
    }
    mover->underTest = 0;
    return insideArena(end.x, end.y, end.z);
}

bool Playfield::positionIsFree(SegmentQuery* query, SceneObject* mover) {
    const D3DVECTOR& p = mover->worldPosition;
    if (!insideArena(p.x, p.y, p.z))
        return false;
    for (ObjectListNode* node = solids.head; node; node = node->next) {
        SceneObject* object = objectOf(node);
        if (object->underTest || object->collisionClass == CLASS_PASSIVE)
            continue;
        if (object->overlaps(mover)) {
            query->hitObject = object;
            return false;
        }
    }
    return true;
}

bool Playfield::tryMove(SceneObject* mover) {
    if (mover->collisionClass == CLASS_PASSIVE)
        return true;
    SegmentQuery query = {};
    mover->underTest = 1;
    bool free = positionIsFree(&query, mover);
    // The overlap test yields no movement vector; the handlers do not read one on this path.
    if (!free && query.hitObject)
        query.hitObject->onCollision(mover, 0, 0, 0);
    mover->underTest = 0;
    return free;
}
