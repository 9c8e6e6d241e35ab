// The tank's part meshes, generated in code: turret, barrel, hull and track.
#pragma once

#include "scene/scene_object.h"

class TurretPart : public SceneObject {
  public:
    TurretPart();
    ~TurretPart() override;
};

class BarrelPart : public SceneObject {
  public:
    BarrelPart();
    ~BarrelPart() override;
};

class HullPart : public SceneObject {
  public:
    HullPart();
    ~HullPart() override;
};

class TrackPart : public SceneObject {
  public:
    TrackPart();
    void update(float time) override;
    ~TrackPart() override;
    void setRate(float r);

    float rate = 0;
    float phase = 0;
};

// Ring operations (each writes nothing when count is below 2).
void makeRing(MeshVertex* out, float x, float cy, float cz, float radius, int count, float tu,
              float tvTop, float tvBottom);
void stitchRings(uint16_t* out, int a, int b, int count);
void fanToPoint(uint16_t* out, int a, int apex, int count);
