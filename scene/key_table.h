// The keyboard and the right mouse button as the match rules read them: the key table holds 1
// for a key that is down, as the window procedure keeps it.
//
// One-shot actions (the next round, a replay's speed and pause) read presses instead: a key
// pressed since the latest step counts even when it was let go again before the step, so a tap
// shorter than a step is not lost. The held controls read the table as it is.
#pragma once

#include "platform/win32_types.h"

extern BYTE KeyTable[256];
extern int rightButtonDown;

// The window procedure: a key went down (an auto-repeat of a key already down is no press).
void noteKeyDown(int key);
// Pressed since the presses were last forgotten.
bool keyPressedSinceStep(int key);
// After every step: the presses it saw are spent.
void forgetKeyPresses();
