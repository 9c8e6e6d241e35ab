// A watcher's feed: runs taken in order only, and the steps a frame plays as the host's runs
// come: a small buffer before playing, one a frame, faster when behind, a catch-up when far
// behind, and what is left played out at the match's end.
#include <gtest/gtest.h>

#include "net/watch_feed.h"

namespace {

WatchInputsMessage run(uint8_t match, uint32_t first, uint32_t count) {
    WatchInputsMessage message{match, first, {}};
    for (uint32_t s = first; s < first + count; ++s)
        message.inputs.push_back(
            {PlayerInput{static_cast<uint8_t>(s), 0}, PlayerInput{static_cast<uint8_t>(s + 1), 0}});
    return message;
}

TEST(WatchFeed, TakesRunsInOrderOfTheMatchThatPlaysOnly) {
    WatchFeed feed;
    EXPECT_FALSE(feed.add(run(1, 0, 4))) << "before any start";
    EXPECT_TRUE(feed.start({1, 77}));
    EXPECT_FALSE(feed.start({1, 77})) << "the same start again";
    EXPECT_EQ(feed.seed(), 77u);
    EXPECT_TRUE(feed.add(run(1, 0, 4)));
    EXPECT_TRUE(feed.add(run(1, 2, 6))) << "overlapping: the new part is taken";
    EXPECT_FALSE(feed.add(run(1, 10, 2))) << "a gap";
    EXPECT_FALSE(feed.add(run(2, 8, 2))) << "another match";
    EXPECT_EQ(feed.received(), 8u);
    for (uint32_t s = 0; s < 8; ++s) {
        std::array<PlayerInput, 2> inputs = feed.take();
        EXPECT_EQ(inputs[0].actions, s);
        EXPECT_EQ(inputs[1].actions, s + 1);
    }
    EXPECT_EQ(feed.played(), 8u);
    EXPECT_EQ(feed.take(), (std::array<PlayerInput, 2>{})) << "nothing held";
    EXPECT_EQ(feed.played(), 8u);

    // A new match starts over from its first step.
    EXPECT_TRUE(feed.start({2, 5}));
    EXPECT_EQ(feed.received(), 0u);
    EXPECT_FALSE(feed.add(run(1, 8, 2)));
    EXPECT_TRUE(feed.add(run(2, 0, 2)));
    feed.end();
    EXPECT_FALSE(feed.add(run(2, 2, 2))) << "after the end";
}

TEST(WatchFeed, HoldsNoMoreThanItsBound) {
    WatchFeed feed;
    feed.start({1, 0});
    for (uint32_t first = 0; first < WatchFeed::MOST_PENDING + 1000; first += MAX_WATCH_RUN)
        feed.add(run(1, first, MAX_WATCH_RUN));
    EXPECT_EQ(feed.pending(), WatchFeed::MOST_PENDING);
}

struct PaceCase {
    const char* name;
    uint32_t arriving; // steps that arrive every `every` frames
    uint32_t every;
    uint32_t before;      // steps held before the first frame
    uint32_t leastBehind; // held but not played after the start, at least, once it plays
    uint32_t mostBehind;  // and at most
};

class WatchPace : public testing::TestWithParam<PaceCase> {};

// Over 400 frames, the steps held and not yet played stay within the case's bounds, and the
// steps played equal those arrived less those held.
TEST_P(WatchPace, KeepsAFewStepsBehindWhatArrives) {
    const PaceCase& c = GetParam();
    WatchFeed feed;
    feed.start({1, 0});
    uint32_t arrived = 0;
    if (c.before)
        feed.add(run(1, 0, c.before));
    arrived = c.before;
    uint32_t frames = 0;
    for (uint32_t frame = 0; frame < 400; ++frame) {
        if (frame % c.every == 0) {
            feed.add(run(1, arrived, c.arriving));
            arrived += c.arriving;
        }
        uint32_t steps = feed.stepsThisFrame();
        EXPECT_LE(steps, WatchFeed::MOST_STEPS_A_FRAME);
        for (uint32_t i = 0; i < steps; ++i)
            feed.take();
        if (frame >= 200) {
            frames += 1;
            EXPECT_GE(feed.pending(), c.leastBehind) << frame;
            EXPECT_LE(feed.pending(), c.mostBehind) << frame;
        }
    }
    EXPECT_EQ(feed.played() + feed.pending(), arrived);
    EXPECT_EQ(frames, 200u);
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, WatchPace,
    testing::Values(PaceCase{"one_a_frame", 1, 1, 0, WatchFeed::BUFFER_STEPS - 1,
                             WatchFeed::BUFFER_STEPS},
                    PaceCase{"four_every_four_frames", 4, 4, 0, 1, WatchFeed::BUFFER_STEPS + 3},
                    PaceCase{"came_late", 1, 1, 20000, WatchFeed::BUFFER_STEPS - 1,
                             2 * WatchFeed::BUFFER_STEPS}),
    [](const auto& info) { return std::string(info.param.name); });

// At the match's end the last steps play out without waiting for a buffer that will not come.
TEST(WatchFeed, PlaysOutWhatIsLeftAtTheEnd) {
    WatchFeed feed;
    feed.start({1, 0});
    feed.add(run(1, 0, 3));
    EXPECT_EQ(feed.stepsThisFrame(), 0u) << "waits for a buffer while the match plays";
    feed.end();
    uint32_t played = 0;
    for (int frame = 0; frame < 10; ++frame)
        for (uint32_t steps = feed.stepsThisFrame(); steps > 0; --steps, ++played)
            feed.take();
    EXPECT_EQ(played, 3u);
}

} // namespace
