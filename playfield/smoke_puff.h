// Smoke and fire particles: camera-facing squares that drift, fall, grow and fade.
#pragma once

#include <cstdint>

#include "platform/d3d.h"
#include "scene/object_list.h"

// Behaviour bits.
constexpr uint32_t PUFF_DEAD = 2;
constexpr uint32_t PUFF_MOVES = 4;
constexpr uint32_t PUFF_FALLS = 8;
constexpr uint32_t PUFF_FADES = 16;
constexpr uint32_t PUFF_STEPPED = 32;
constexpr uint32_t PUFF_STANDARD = 61; // what every creator sets

constexpr uint32_t PUFF_UNMARKED = UINT32_MAX;

class SmokePuff {
  public:
    virtual ~SmokePuff();

    D3DVECTOR position = {0, 0, 0};
    D3DVECTOR drift = {0, 0, 0};
    uint32_t behaviour = 1;
    IDirectDrawSurface7* texture = nullptr;
    uint32_t colour = 0xFFFFFFFF;
    float size = 1.0f;
    float stepTime = 0;
    float stepClock = 0;
    // For drawing only, as SceneObject::drawnFrom: the place and size the step before the
    // newest left.
    D3DVECTOR drawnFromPosition = {0, 0, 0};
    float drawnFromSize = 0;
    uint32_t drawnFromMark = 0;
    // For a network correction (not state): 1 + the step that made it, 0 for one made
    // before the match's steps began, PUFF_UNMARKED until its step has ended.
    uint32_t madeInStep = PUFF_UNMARKED;
};

// The number of particles the latest particle update visited.
extern int32_t puffCount;

// While a network correction simulates steps again: this entry of the particle list and
// those after it were updated through those steps already. updatePuffs leaves them as they
// are and counts them as heldPuffCount. Null otherwise.
extern const ObjectListNode* heldPuffs;
extern int32_t heldPuffCount;

void updatePuffs(ObjectList& list);
void drawPuffs(IDirect3DDevice7* device, ObjectList& list, D3DMATRIX view);
