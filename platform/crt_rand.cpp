/*
 * Steps one shared state with wrapping 32-bit arithmetic; unseeded, the first result is 2745024 >>
 * 16 = 41.
 */
#include "platform/crt_rand.h"

#include <cstdint>

namespace crt {
namespace {
uint32_t state = 1;
}

int rand() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

void srand(unsigned int seed) {
    state = seed;
}

unsigned int randState() {
    return state;
}
} // namespace crt
