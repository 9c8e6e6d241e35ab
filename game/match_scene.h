// The match objects, the device state the game draws with, and the scene drawing.
#pragma once

#include "platform/d3d.h"
#include "platform/win32_types.h"

class Tank;
class GroundDecal;
class Crate;
class GaugePanel;
class GroundPlane;
class GameWorld;
class SceneObject;

// The static objects of the match, constructed in this order and destroyed in reverse.
extern Tank tank1;
extern Tank tank2;
extern GroundDecal groundDecal;
extern Crate crate1;
extern Crate crate2;
extern Crate crate3;
extern GaugePanel gaugePanel;
extern GroundPlane ground;
extern GameWorld gameWorld;

// The camera that the mouse drag turns (recorded at the first set-up).
extern SceneObject* dragCamera;

HRESULT setupScene(IDirect3DDevice7* device, HWND window);
// Gives each tank the picture of its state: a wreck wears its wreck picture.
void dressTanks();
HRESULT drawScene(IDirect3DDevice7* device);
void releaseScene(IDirect3DDevice7* device);
