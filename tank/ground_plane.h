// The arena floor: one textured rectangle at y = 0, passive, never moving.
#pragma once

#include "scene/scene_object.h"

class GroundPlane : public SceneObject {
  public:
    GroundPlane();
    void update(float time) override;
    ~GroundPlane() override;
};
