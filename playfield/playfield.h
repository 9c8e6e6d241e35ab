// The container of everything in the arena: solid objects, shells in flight and particles;
// its update and draw passes, the collision queries and the explosion burst.
#pragma once

#include "scene/object_list.h"
#include "scene/scene_object.h"

class GameWorld;

// The arena box, bounds included.
constexpr float ARENA_HALF_X = 50;
constexpr float ARENA_HALF_Y = 10;
constexpr float ARENA_HALF_Z = 30;

class Playfield {
  public:
    Playfield();
    virtual ~Playfield();

    void disownSolids();
    void update(float time);
    void draw(IDirect3DDevice7* device);

    bool sweepMove(SceneObject* mover);
    bool positionIsFree(SegmentQuery* query, SceneObject* mover);
    bool tryMove(SceneObject* mover);
    void spawnExplosion(float x, float y, float z);

    ObjectList particles;
    ObjectList projectiles;
    ObjectList solids;
    GameWorld* gameWorld = nullptr;
};
