// Inside the layer: the count of what the display layer holds, kept where objects are made and
// dropped, read by the display test seam. It only grows and shrinks with the objects themselves,
// so the seam's reset leaves it alone.
#pragma once

#include "platform/testing_display.h"

display_testing::HeldObjects& heldObjectCounts();
