// Drawing between two steps. Before the newest step of a frame runs, every drawn object keeps
// beside itself its pose as it stands (keepDrawnPoses); the frame then draws each object that
// kept one between that pose and the newest by the frame's fraction of the step, and puts the
// newest back the moment the scene is drawn. The tanks with their turrets and barrels, the
// crates, the shells, the camera, the gauges hanging in front of it and the particles move
// smoothly; the match state, the digest and the rules only ever see the steps' own values.
// Objects the newest step made draw where they are.
//
// The tanks of the players at this machine are drawn ahead of the rest by what a frame is short
// of a step at the presentation rate: their own keys then show as early as they would without
// drawing between steps (nothing at 40 frames a second, a third of a step at 60), beyond the
// newest step where the fraction and that pass it.
#pragma once

#include "platform/d3d.h"

void keepDrawnPoses();
// The next frame draws the newest step as it is (a new round, a jump in the match).
void forgetDrawnPoses();
// Which tanks the players here drive (not the computer's, a replay's or the other side's).
void drawTanksAhead(bool tank1Ahead, bool tank2Ahead);
// drawScene, between the kept poses and the newest by fraction, the players' own tanks by
// fraction + ahead; at fraction 1 and ahead 0 exactly drawScene.
HRESULT drawSceneBetweenSteps(IDirect3DDevice7* device, float fraction, float ahead);
