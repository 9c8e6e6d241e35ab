// A fixed script of both players' actions, a function of the step number alone: the start-up's
// behaviour digest plays it, and the network tests' programs drive with it.
#pragma once

#include <cstdint>

// The script's input of a player at a step: driving, turning, swinging and firing in turns.
uint8_t scriptedActions(int player, uint32_t step);
