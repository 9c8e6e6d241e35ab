// A sheet lying on the ground, blended over it without a depth test.
#pragma once

#include "scene/scene_object.h"

class GroundDecal : public SceneObject {
  public:
    GroundDecal();
    void render(IDirect3DDevice7* device) override;
    ~GroundDecal() override;
};
