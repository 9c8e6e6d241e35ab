// The players' controls and the match rules, run once per frame step.
#pragma once

#include "platform/d3d.h"

class Tank;

extern float StepTime;
extern float matchTime;
extern float controlsTime;
extern int alive1;
extern int alive2;
// Per tank: fire readiness, fire held in the previous step, and the drive state (-1, 0, 1).
extern float cooldown1, cooldown2;
extern int fireHeld1, fireHeld2;
extern int driveState1, driveState2;

HRESULT updateMatch(IDirect3DDevice7* device, float time);
void playerControls(float time);
void fireShell(Tank* tank);
