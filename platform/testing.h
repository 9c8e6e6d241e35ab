// What tests need from the layer and the game never uses: injected input and clocks,
// captured frames, a lost display, failing context creation, chosen device capabilities,
// and the recorded message boxes.
#pragma once

#include "platform/testing_display.h"
#include "platform/testing_pads.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"
