// The projectile a tank fires: flies straight, sweeps its path, trails smoke, bursts at contact.
#pragma once

#include "scene/scene_object.h"

class Shell : public SceneObject {
  public:
    Shell();
    void update(float time) override;
    ~Shell() override;

    float smokeClock = 0;
    float smokeSpacing = 0;
    float damage = 12.0f;
};
