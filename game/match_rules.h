// The players' controls and the match rules, run once per frame step.
#pragma once

#include "platform/d3d.h"

class Tank;

extern float StepTime;
extern float matchTime;
extern float controlsTime;
extern int alive1;
extern int alive2;

HRESULT updateMatch(IDirect3DDevice7* device, float time);
void playerControls(float time);
void fireShell(Tank* tank);
