/*
 * Keeps one set of counters, shared by all callers.
 */
#include "platform/held_objects.h"

display_testing::HeldObjects& heldObjectCounts() {
    static display_testing::HeldObjects counts;
    return counts;
}
