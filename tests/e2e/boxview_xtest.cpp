// duel_boxview: every object's collision box drawn as lines around it.
#include <gtest/gtest.h>

#include "tests/e2e/match_view.h"
#include "tests/support/play_harness.h"

namespace {

using namespace match_view;

TEST(BoxView, EveryObjectHasItsBoxDrawnAroundIt) {
    play::Script script;
    script.name = "boxview";
    script.frames = 4;
    script.captures = {4};
    play::Played played = play::play(script);
    ASSERT_EQ(played.exitCode, 0);
    const play::Capture& capture = played.capture(4);

    // Nothing has moved since: the objects stand as they were drawn. Edges behind a crate's
    // faces are hidden by them, so not every point along a box shows its line.
    for (const NamedObject& object : boxedObjects())
        EXPECT_GE(boxOutlineCover(capture.backBuffer, capture.view, *object.object), 0.35)
            << object.name;
}

} // namespace
