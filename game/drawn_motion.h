// Drawing between two steps. Before the newest step of a frame runs, every drawn object keeps
// beside itself its pose as it stands (keepDrawnPoses); the frame then draws each object that
// kept one between that pose and the newest by the frame's fraction of the step, and puts the
// newest back the moment the scene is drawn. The tanks with their turrets and barrels, the
// crates, the shells, the camera, the gauges hanging in front of it and the particles move
// smoothly; the match state, the digest and the rules only ever see the steps' own values.
// Objects the newest step made draw where they are.
#pragma once

#include "platform/d3d.h"

void keepDrawnPoses();
// The next frame draws the newest step as it is (a new round, a jump in the match).
void forgetDrawnPoses();
// drawScene, between the kept poses and the newest by fraction; at 1 exactly drawScene.
HRESULT drawSceneBetweenSteps(IDirect3DDevice7* device, float fraction);
