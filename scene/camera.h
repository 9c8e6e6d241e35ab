// The camera: its world matrix is the view. DuelCamera frames two targets from above.
#pragma once

#include "scene/scene_object.h"

class SceneCamera : public SceneObject {
  public:
    void render(IDirect3DDevice7* device) override;
    void translateLocal(float x, float y, float z) override;
};

class DuelCamera : public SceneCamera {
  public:
    DuelCamera();
    void update(float time) override;
    void rotateLocal(float yaw, float pitch) override;
    ~DuelCamera() override;

    SceneObject* secondTarget = nullptr;
};
