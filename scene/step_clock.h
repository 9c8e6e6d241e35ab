// The game clock in milliseconds: the clock the latest step ran to, which the step input
// carries and the match rules, the rounds and the whole-state save read.
#pragma once

extern float GameClock;
