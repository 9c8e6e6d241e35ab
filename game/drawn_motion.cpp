/*
 * Blends poses in place for the length of one drawScene call and then restores them.
 * keepDrawnPoses stores each pose with currentMark before a step; drawSceneBetweenSteps blends
 * only what still carries that mark. Keeping and blending share the walks forEachPosedObject and
 * forEachPuff, so a new kind of drawn object has to be added there. The lists of newest values
 * hold bare pointers, so no object may be destroyed between blendPoses and putNewestBack.
 */
#include "game/drawn_motion.h"

#include <array>
#include <bit>
#include <vector>

#include "game/game_world.h"
#include "game/match_scene.h"
#include "playfield/gauge.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/camera.h"
#include "tank/tank.h"

namespace {

// Raised at every keep and every forget: a pose kept under an older mark is stale. A new object
// carries 0, which no keep gives.
uint32_t currentMark = 1;

bool tanksAhead[2] = {false, false};

// Compares addresses, so only the two global tanks can match. Their parts get the flag from the
// walk below, not from here.
bool drawnAhead(const SceneObject& object) {
    return (&object == &tank1 && tanksAhead[0]) || (&object == &tank2 && tanksAhead[1]);
}

Playfield* matchPlayfield() {
    return gameWorld.camera ? gameWorld.camera->playfield : nullptr;
}

// Every object whose world matrix the drawing reads, and whether it is drawn ahead (a players'
// own tank and its parts).
template <class Visit> void forEachPosedObject(Visit visit) {
    if (!gameWorld.camera)
        return;
    visit(*gameWorld.camera, false);
    visit(gaugePanel.healthGauge1, false);
    visit(gaugePanel.healthGauge2, false);
    visit(gaugePanel.fixedGauge1, false);
    visit(gaugePanel.fixedGauge2, false);
    Playfield* playfield = matchPlayfield();
    if (!playfield)
        return;
    for (ObjectList* list : {&playfield->solids, &playfield->projectiles})
        for (ObjectListNode* node = list->head; node; node = node->next) {
            auto* object = static_cast<SceneObject*>(node->object);
            bool ahead = drawnAhead(*object);
            visit(*object, ahead);
            // Parts have world matrices of their own, so blending only the owner would leave them
            // at the newest pose. A part slot may be null.
            for (int32_t i = 0; i < object->partCount(); ++i)
                if (SceneObject* part = object->part(i))
                    visit(*part, ahead);
        }
}

template <class Visit> void forEachPuff(Visit visit) {
    Playfield* playfield = matchPlayfield();
    if (!playfield)
        return;
    for (ObjectListNode* node = playfield->particles.head; node; node = node->next)
        visit(*static_cast<SmokePuff*>(node->object));
}

// A fraction above 1 goes on past the newest value: from 10 to 12 at 1.25 gives 12.5.
float blend(float from, float to, float fraction) {
    return from + (to - from) * fraction;
}

// Blends each element by itself, so a rotation loses some length: halfway between headings 90
// degrees apart the axes shrink to about 0.71. For small turns the loss is slight.
D3DMATRIX blend(const D3DMATRIX& from, const D3DMATRIX& to, float fraction) {
    using Elements = std::array<float, 16>;
    const Elements a = std::bit_cast<Elements>(from);
    const Elements b = std::bit_cast<Elements>(to);
    Elements out;
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = blend(a[i], b[i], fraction);
    return std::bit_cast<D3DMATRIX>(out);
}

D3DVECTOR blend(const D3DVECTOR& from, const D3DVECTOR& to, float fraction) {
    return {blend(from.x, to.x, fraction), blend(from.y, to.y, fraction),
            blend(from.z, to.z, fraction)};
}

// The newest step's values of what a frame draws blended, to put back after it.
struct KeptObject {
    SceneObject* object;
    D3DMATRIX world;
};
struct KeptPuff {
    SmokePuff* puff;
    D3DVECTOR position;
    float size;
};

std::vector<KeptObject> keptObjects;
std::vector<KeptPuff> keptPuffs;

void blendPoses(float fraction, float ahead) {
    keptObjects.clear();
    keptPuffs.clear();
    forEachPosedObject([fraction, ahead](SceneObject& object, bool drawnAhead) {
        if (object.drawnFromMark != currentMark)
            return;
        // The newest matrix is saved before it is overwritten, as it cannot be worked out again
        // from the blend.
        keptObjects.push_back({&object, object.world});
        object.world =
            blend(object.drawnFrom, object.world, drawnAhead ? fraction + ahead : fraction);
    });
    forEachPuff([fraction](SmokePuff& puff) {
        if (puff.drawnFromMark != currentMark)
            return;
        keptPuffs.push_back({&puff, puff.position, puff.size});
        puff.position = blend(puff.drawnFromPosition, puff.position, fraction);
        puff.size = blend(puff.drawnFromSize, puff.size, fraction);
    });
}

// Has to run before the next step, which would otherwise go on from blended values.
void putNewestBack() {
    for (const KeptObject& kept : keptObjects)
        kept.object->world = kept.world;
    for (const KeptPuff& kept : keptPuffs) {
        kept.puff->position = kept.position;
        kept.puff->size = kept.size;
    }
    keptObjects.clear();
    keptPuffs.clear();
}

} // namespace

void keepDrawnPoses() {
    // Raised before the walk, so an object the walk no longer reaches keeps an older mark and its
    // old pose is not used again.
    ++currentMark;
    forEachPosedObject([](SceneObject& object, bool) {
        object.drawnFrom = object.world;
        object.drawnFromMark = currentMark;
    });
    forEachPuff([](SmokePuff& puff) {
        puff.drawnFromPosition = puff.position;
        puff.drawnFromSize = puff.size;
        puff.drawnFromMark = currentMark;
    });
}

// A new mark makes all kept poses stale at once, without visiting the objects.
void forgetDrawnPoses() {
    ++currentMark;
}

void drawTanksAhead(bool tank1Ahead, bool tank2Ahead) {
    tanksAhead[0] = tank1Ahead;
    tanksAhead[1] = tank2Ahead;
}

HRESULT drawSceneBetweenSteps(IDirect3DDevice7* device, float fraction, float ahead) {
    // Skips the blend because from + (to - from) can round to something other than the newest
    // value. With ahead above 0 the blend still runs, to carry the players' tanks past the step.
    if (fraction >= 1 && ahead <= 0)
        return drawScene(device);
    blendPoses(fraction, ahead);
    // The result is held until the poses are back, so a failed draw restores them too.
    HRESULT result = drawScene(device);
    putNewestBack();
    return result;
}
