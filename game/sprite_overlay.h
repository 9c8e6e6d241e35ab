// Flat pictures drawn over the 3D scene; the control panel in the top-left corner.
#pragma once

#include "platform/d3d.h"

class GameWorld;

constexpr int OWNS_TEXTURE = 1;
constexpr int VISIBLE = 2;

class SpriteOverlay {
  public:
    virtual int attach(GameWorld* world);
    virtual void render(IDirect3DDevice7* device);
    virtual void update(float time);
    virtual ~SpriteOverlay();

    int flags = 0;
    IDirectDrawSurface7* texture = nullptr;
    GameWorld* gameWorld = nullptr;
};

class ControlPanel : public SpriteOverlay {
  public:
    int attach(GameWorld* world) override;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
