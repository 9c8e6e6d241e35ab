// Health gauges: bars hanging in front of the camera, stretched by their value.
#pragma once

#include "scene/scene_object.h"

class GameWorld;

class GaugeBar : public SceneObject {
  public:
    GaugeBar();
    void update(float time) override;
    void render(IDirect3DDevice7* device) override;
    ~GaugeBar() override;

    void setMaximum(float m);
    void setValue(float v);

    float maximum = 0;
    float value = 0;
};

// The mirror image across the camera's vertical mid-plane.
class MirroredGaugeBar : public GaugeBar {
  public:
    MirroredGaugeBar();
    void update(float time) override;
    ~MirroredGaugeBar() override;
};

class GaugePanel : public SceneObject {
  public:
    GaugePanel();
    void update(float time) override;
    void render(IDirect3DDevice7* device) override;
    ~GaugePanel() override;

    void attachToCamera(GameWorld* world);

    MirroredGaugeBar fixedGauge1;
    MirroredGaugeBar healthGauge1;
    GaugeBar fixedGauge2;
    GaugeBar healthGauge2;
};
