// A crate: a solid textured cube that is pushed by whatever runs into it and slides.
#pragma once

#include "scene/scene_object.h"

class Crate : public SceneObject {
  public:
    Crate();
    void update(float time) override;
    void render(IDirect3DDevice7* device) override;
    void onCollision(SceneObject* other, float dx, float dy, float dz) override;
    ~Crate() override;
};
