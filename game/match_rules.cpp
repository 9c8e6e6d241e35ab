// Placeholder until the match rules land.
#include "game/match_rules.h"

float StepTime = 0;
float matchTime = 0;
float controlsTime = 0;
int alive1 = 1;
int alive2 = 1;

HRESULT updateMatch(IDirect3DDevice7*, float) {
    return 0;
}
void playerControls(float) {}
void fireShell(Tank*) {}
