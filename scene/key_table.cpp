/*
 * Keeps held keys and one-shot presses apart, so forgetting the presses leaves held keys down.
 */
#include "scene/key_table.h"

#include <algorithm>
#include <iterator>

BYTE KeyTable[256] = {};
int rightButtonDown = 0;

namespace {

bool pressed[256] = {};

} // namespace

void noteKeyDown(int key) {
    key &= 0xFF;
    // Tested before the table is set, or no press would register.
    if (KeyTable[key] == 0)
        pressed[key] = true;
    KeyTable[key] = 1;
}

bool keyPressedSinceStep(int key) {
    return pressed[key & 0xFF];
}

void forgetKeyPresses() {
    std::fill(std::begin(pressed), std::end(pressed), false);
}
