/*
 * Defines the one shared game clock, which starts at zero.
 */
#include "scene/step_clock.h"

float GameClock = 0;
