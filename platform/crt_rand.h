// The C run-time's pseudo-random generator: state = state * 214013 + 2531011, result bits 16-30.
#pragma once

namespace crt {
int rand();
void srand(unsigned int seed);
// The generator's whole state; srand(randState()) puts it back.
unsigned int randState();
} // namespace crt
