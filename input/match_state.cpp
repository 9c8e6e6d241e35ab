// The whole match state as bytes: the rules' values, the clock, the random generator, the
// score, every static object of the match with its parts, the camera, and the shells and
// particles of the playfield. Textures are not state: after a restore every object draws
// with the current device's.
#include "input/match_state.h"

#include <cstring>
#include <new>

#include "game/game_world.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "input/fnv1a.h"
#include "input/rounds.h"
#include "input/state_archive.h"
#include "platform/crt_rand.h"
#include "playfield/crate.h"
#include "playfield/gauge.h"
#include "playfield/ground_decal.h"
#include "playfield/playfield.h"
#include "playfield/smoke_puff.h"
#include "scene/camera.h"
#include "scene/shell.h"
#include "scene/step_clock.h"
#include "tank/ground_plane.h"
#include "tank/tank.h"

namespace {

constexpr uint32_t STATE_MAGIC = 0x54534D44; // "DMST"
constexpr int32_t PARTICLE_TAG = 2;

// Every value of a scene object that an update may change; the links (parent, playfield) and
// the mesh pointers are fixed by the set-up or by the list the object is in.
template <class A> void visitObject(A& a, SceneObject& o) {
    a.value(o.angleX);
    a.value(o.angleZ);
    a.value(o.angleY);
    a.value(o.velocity);
    a.value(o.worldPosition);
    a.value(o.position);
    a.value(o.local);
    a.value(o.world);
    a.value(o.inverseWorld);
    a.value(o.previousWorld);
    a.value(o.box);
    a.value(o.tankState);
    a.value(o.localDirty);
    a.value(o.worldDirty);
    a.value(o.underTest);
    a.value(o.flags);
    a.value(o.kindCode);
    a.value(o.collisionClass);
    a.value(o.wholeBox);
}

// The vertices of a mesh that its object rewrites (the tread scroll, a gauge's length).
template <class A> void visitMesh(A& a, SceneObject& o) {
    if (o.vertices)
        a.bytes(o.vertices, o.vertexCount * sizeof(MeshVertex));
}

template <class A> void visitTrack(A& a, TrackPart& track) {
    visitObject(a, track);
    a.value(track.rate);
    a.value(track.phase);
    visitMesh(a, track);
}

template <class A> void visitTank(A& a, Tank& tank) {
    visitObject(a, tank);
    a.value(tank.turnRate);
    a.value(tank.turretYaw);
    a.value(tank.speed);
    visitObject(a, tank.turret);
    visitObject(a, tank.barrel);
    visitObject(a, tank.hull);
    visitTrack(a, tank.leftTrack);
    visitTrack(a, tank.rightTrack);
}

template <class A> void visitGauge(A& a, GaugeBar& gauge) {
    visitObject(a, gauge);
    a.value(gauge.maximum);
    a.value(gauge.value);
    visitMesh(a, gauge);
}

template <class A> void visitGlobals(A& a) {
    a.value(StepTime);
    a.value(matchTime);
    a.value(controlsTime);
    a.value(alive1);
    a.value(alive2);
    a.value(cooldown1);
    a.value(cooldown2);
    a.value(fireHeld1);
    a.value(fireHeld2);
    a.value(driveState1);
    a.value(driveState2);
    a.value(GameClock);
    a.value(puffCount);
    a.value(roundScore);
    unsigned int random = crt::randState();
    a.value(random);
    if (A::loading)
        crt::srand(random);
}

template <class A> void visitStatics(A& a) {
    visitTank(a, tank1);
    visitTank(a, tank2);
    visitObject(a, groundDecal);
    for (Crate* crate : {&crate1, &crate2, &crate3})
        visitObject(a, *crate);
    visitObject(a, gaugePanel);
    visitGauge(a, gaugePanel.fixedGauge1);
    visitGauge(a, gaugePanel.healthGauge1);
    visitGauge(a, gaugePanel.fixedGauge2);
    visitGauge(a, gaugePanel.healthGauge2);
    visitObject(a, ground);
}

template <class A> void visitShell(A& a, Shell& shell) {
    visitObject(a, shell);
    a.value(shell.smokeClock);
    a.value(shell.smokeSpacing);
    a.value(shell.damage);
}

template <class A> void visitPuff(A& a, SmokePuff& puff) {
    a.value(puff.position);
    a.value(puff.drift);
    a.value(puff.behaviour);
    a.value(puff.colour);
    a.value(puff.size);
    a.value(puff.stepTime);
    a.value(puff.stepClock);
}

uint32_t listLength(const ObjectList& list) {
    uint32_t n = 0;
    for (ObjectListNode* node = list.head; node; node = node->next)
        ++n;
    return n;
}

// Writes a list from its head: the count, then each entry's tag and object.
template <class T, class Visit> void saveList(StateWriter& w, ObjectList& list, Visit visit) {
    w.count(listLength(list), 0);
    for (ObjectListNode* node = list.head; node; node = node->next) {
        w.value(node->tag);
        visit(w, *static_cast<T*>(node->object));
    }
}

// Makes the list hold the saved entries in the saved order. The objects already there are
// overwritten in place (a list holds one type of object), the surplus is released, and what
// is missing is allocated at the front, so that a restore allocates only for the difference.
template <class T, class Visit>
bool restoreList(StateReader& r, ObjectList& list, size_t entrySize, Visit visit) {
    uint32_t saved = r.count(0, entrySize);
    if (!r.ok())
        return false;
    uint32_t held = listLength(list);
    uint32_t missing = saved > held ? saved - held : 0;
    for (uint32_t i = 0; i < missing; ++i) {
        T* object = new (std::nothrow) T;
        if (!object || list.add(object, PARTICLE_TAG) != 0) {
            delete object;
            return false;
        }
    }
    ObjectListNode* node = list.head;
    for (uint32_t i = 0; i < saved && node; ++i, node = node->next) {
        r.value(node->tag);
        visit(r, *static_cast<T*>(node->object));
    }
    while (node)
        node = list.remove(node);
    return r.ok();
}

Playfield* matchPlayfield() {
    return gameWorld.camera ? gameWorld.camera->playfield : nullptr;
}

// The links and textures that are not state, set for the objects as they now stand.
void relinkAfterRestore(Playfield* playfield, bool particles) {
    dressTanks();
    if (!playfield)
        return;
    for (ObjectListNode* node = playfield->projectiles.head; node; node = node->next) {
        auto* shell = static_cast<SceneObject*>(node->object);
        shell->parent = nullptr;
        shell->playfield = playfield;
    }
    for (ObjectListNode* node = particles ? playfield->particles.head : nullptr; node;
         node = node->next)
        static_cast<SmokePuff*>(node->object)->texture = gameWorld.textures[0];
}

constexpr size_t SHELL_BYTES = sizeof(int32_t) + 4 * sizeof(D3DMATRIX);
constexpr size_t PUFF_BYTES = sizeof(int32_t) + 2 * sizeof(D3DVECTOR);

// Without the particles, the overlay's count of them is written as 0.
void save(std::vector<unsigned char>& bytes, bool particles) {
    bytes.clear();
    int32_t count = puffCount;
    if (!particles)
        puffCount = 0;
    {
        StateWriter w(bytes);
        uint32_t magic = STATE_MAGIC;
        w.value(magic);
        visitGlobals(w);
        visitStatics(w);
        Playfield* playfield = matchPlayfield();
        uint8_t hasPlayfield = playfield != nullptr;
        w.value(hasPlayfield);
        if (playfield) {
            visitObject(w, *gameWorld.camera);
            saveList<Shell>(w, playfield->projectiles, visitShell<StateWriter>);
            if (particles)
                saveList<SmokePuff>(w, playfield->particles, visitPuff<StateWriter>);
        }
    }
    puffCount = count;
}

// Without the particles, the list and the overlay's count stay as they are.
void restore(const unsigned char* bytes, size_t size, bool particles) {
    StateReader r(bytes, size);
    uint32_t magic = 0;
    r.value(magic);
    if (!r.ok() || magic != STATE_MAGIC)
        return;
    int32_t count = puffCount;
    visitGlobals(r);
    if (!particles)
        puffCount = count;
    visitStatics(r);
    uint8_t hasPlayfield = 0;
    r.value(hasPlayfield);
    Playfield* playfield = matchPlayfield();
    if (hasPlayfield && playfield) {
        visitObject(r, *gameWorld.camera);
        if (restoreList<Shell>(r, playfield->projectiles, SHELL_BYTES, visitShell<StateReader>) &&
            particles)
            restoreList<SmokePuff>(r, playfield->particles, PUFF_BYTES, visitPuff<StateReader>);
    }
    relinkAfterRestore(playfield, particles);
}

} // namespace

void saveMatchState(MatchState& state) {
    saveMatchState(state.bytes);
}

void restoreMatchState(const MatchState& state) {
    restoreMatchState(state.bytes.data(), state.bytes.size());
}

void saveMatchState(std::vector<unsigned char>& bytes) {
    save(bytes, true);
}

void restoreMatchState(const unsigned char* bytes, size_t size) {
    restore(bytes, size, true);
}

void saveMatchStateWithoutParticles(std::vector<unsigned char>& bytes) {
    save(bytes, false);
}

void restoreMatchStateWithoutParticles(const unsigned char* bytes, size_t size) {
    restore(bytes, size, false);
}

uint64_t matchStateDigest() {
    static MatchState scratch;
    saveMatchState(scratch);
    return matchStateDigest(scratch.bytes.data(), scratch.bytes.size());
}

uint64_t matchStateDigestWithoutParticles() {
    static MatchState scratch;
    saveMatchStateWithoutParticles(scratch.bytes);
    return matchStateDigest(scratch.bytes.data(), scratch.bytes.size());
}

uint64_t matchStateDigest(const unsigned char* p, size_t size) {
    // FNV-1a over eight bytes at a time, then the last few.
    uint64_t hash = FNV1A_START;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= size; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        hash = (hash ^ word) * FNV1A_PRIME;
    }
    return fnv1a(hash, p + i, size - i);
}
