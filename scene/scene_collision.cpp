// The collision tests of one object: a path against its box or its parts, and box overlap.
#include <array>

#include "platform/d3dx.h"
#include "scene/scene_object.h"

namespace {

using Vector = std::array<float, 3>;

Vector toArray(const D3DVECTOR& v) {
    return {v.x, v.y, v.z};
}

struct Bounds {
    Vector min;
    Vector max;
};

Bounds boundsOf(const CollisionBox& b) {
    return {{b.minX, b.minY, b.minZ}, {b.maxX, b.maxY, b.maxZ}};
}

// Bounds included; tested on x, then z, then y.
bool contains(const Bounds& b, const Vector& p) {
    for (int axis : {0, 2, 1})
        if (p[axis] < b.min[axis] || p[axis] > b.max[axis])
            return false;
    return true;
}

bool strictlyBetween(float value, float low, float high) {
    return value > low && value < high;
}

// Where the path from p along v crosses the plane at `plane` on `axis`: does it meet the open
// face, the other two coordinates strictly inside the box?
bool entersFace(const Bounds& b, const Vector& p, const Vector& v, int axis, float plane,
                float* t) {
    int first = (axis + 1) % 3;
    int second = (axis + 2) % 3;
    float crossing = (plane - p[axis]) / v[axis];
    if (!strictlyBetween(p[first] + v[first] * crossing, b.min[first], b.max[first]))
        return false;
    if (!strictlyBetween(p[second] + v[second] * crossing, b.min[second], b.max[second]))
        return false;
    *t = crossing;
    return true;
}

} // namespace

bool SceneObject::segmentHitsBox(SegmentQuery* query) {
    D3DVECTOR start, delta;
    D3DXVec3TransformCoord(&start, &query->start, &inverseWorld);
    D3DXVec3TransformNormal(&delta, &query->delta, &inverseWorld);
    const Vector p = toArray(start);
    const Vector v = toArray(delta);
    const Vector e = {p[0] + v[0], p[1] + v[1], p[2] + v[2]};
    const Bounds b = boundsOf(box);

    float t = 0;
    bool hit = false;
    for (int axis = 0; axis < 3 && !hit; ++axis) {
        if (p[axis] > b.max[axis]) {
            if (e[axis] > b.max[axis])
                return false;
            hit = entersFace(b, p, v, axis, b.max[axis], &t);
        } else if (p[axis] < b.min[axis]) {
            if (e[axis] < b.min[axis])
                return false;
            hit = entersFace(b, p, v, axis, b.min[axis], &t);
        }
    }
    if (!hit) {
        if (!contains(b, p))
            return false;
        t = 0;
    }
    query->fraction = t;
    query->hitObject = this;
    return true;
}

bool SceneObject::segmentHits(SegmentQuery* query) {
    // The coarse box works on a copy: a miss of every part must leave the query as it was.
    SegmentQuery coarse = *query;
    if (!segmentHitsBox(&coarse))
        return false;
    int32_t n = partCount();
    if (n == 0) {
        *query = coarse;
        return true;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (part(i)->segmentHitsBox(query)) {
            query->hitObject = this;
            return true;
        }
    }
    return false;
}

bool SceneObject::overlapsOnOwnAxes(SceneObject* other) {
    D3DMATRIX toOwnFrame;
    multiplyMatrices(&toOwnFrame, &other->world, &inverseWorld);

    const CollisionBox& ob = other->box;
    const D3DVECTOR halfAxes[6] = {{ob.minX, 0, 0}, {ob.maxX, 0, 0}, {0, ob.minY, 0},
                                   {0, ob.maxY, 0}, {0, 0, ob.minZ}, {0, 0, ob.maxZ}};
    // Own box widened by the other box's extent along each own axis.
    Bounds widened = boundsOf(box);
    for (const D3DVECTOR& halfAxis : halfAxes) {
        D3DVECTOR turned;
        D3DXVec3TransformNormal(&turned, &halfAxis, &toOwnFrame);
        const Vector c = toArray(turned);
        for (int axis = 0; axis < 3; ++axis) {
            if (c[axis] > 0)
                widened.min[axis] -= c[axis];
            else
                widened.max[axis] -= c[axis];
        }
    }
    const D3DVECTOR origin = {0, 0, 0};
    D3DVECTOR centre;
    D3DXVec3TransformCoord(&centre, &origin, &toOwnFrame);
    return contains(widened, toArray(centre));
}

namespace {

// Both one-sided tests of a pair; the pair overlaps only when neither separates them.
bool overlapBothWays(SceneObject* a, SceneObject* b) {
    return a->overlapsOnOwnAxes(b) && b->overlapsOnOwnAxes(a);
}

// Does any part of `composite` overlap `whole`? A composite without parts counts as its box.
bool anyPartOverlaps(SceneObject* composite, SceneObject* whole) {
    int32_t n = composite->partCount();
    if (n == 0)
        return true;
    for (int32_t i = 0; i < n; ++i)
        if (overlapBothWays(composite->part(i), whole))
            return true;
    return false;
}

} // namespace

bool SceneObject::overlaps(SceneObject* other) {
    // Only the face directions of the two boxes are tested, not the edge-against-edge ones.
    if (!overlapsOnOwnAxes(other) || !other->overlapsOnOwnAxes(this))
        return false;
    if (wholeBox) {
        if (other->wholeBox)
            return true;
        return anyPartOverlaps(other, this);
    }
    if (other->wholeBox)
        return anyPartOverlaps(this, other);

    int32_t ownParts = partCount();
    int32_t otherParts = other->partCount();
    if (ownParts == 0 || otherParts == 0)
        return true;
    for (int32_t i = 0; i < ownParts; ++i)
        for (int32_t j = 0; j < otherParts; ++j)
            if (overlapBothWays(part(i), other->part(j)))
                return true;
    return false;
}
