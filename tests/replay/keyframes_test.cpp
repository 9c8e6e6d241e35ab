// The keyframe store under its cap: a long match keeps keyframes over its whole length, further
// apart, within the bytes allowed; the keyframe before a step is the last one kept at or before
// it, and holds the state of that step.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "input/match_state.h"
#include "replay/keyframes.h"
#include "tests/support/match_stage.h"

namespace {

constexpr uint32_t STEPS = 2000;

TEST(Keyframes, ALongMatchStaysUnderTheCapWithKeyframesOverItsWholeLength) {
    MatchStage& stage = matchStage();
    MatchState one;
    saveMatchState(one);
    // Room for about twelve states: 2,000 steps at 10 apart would want 201.
    const size_t cap = one.bytes.size() * 12;
    KeyframeStore store(10, cap);
    std::vector<uint64_t> digests = {matchStateDigest()};
    store.offer(0);
    KeyTable['W'] = KeyTable['A'] = 1; // tank 2 drives round, so that every step differs
    for (uint32_t step = 1; step <= STEPS; ++step) {
        stage.step();
        digests.push_back(matchStateDigest());
        store.offer(step);
        ASSERT_LE(store.bytes(), cap) << "after step " << step;
    }
    MatchStage::releaseAllKeys();
    EXPECT_GE(store.every(), 160u) << "the spacing doubled as the match grew";
    EXPECT_GE(store.count(), 6u);
    const Keyframe* last = store.before(STEPS);
    ASSERT_NE(last, nullptr);
    EXPECT_GT(last->step, STEPS - store.every()) << "the end of the match is kept";
    for (uint32_t step : {0u, 1u, 777u, STEPS}) {
        const Keyframe* key = store.before(step);
        ASSERT_NE(key, nullptr);
        EXPECT_LE(key->step, step);
        EXPECT_GT(key->step + store.every(), step);
        EXPECT_EQ(key->step % store.every(), 0u);
        restoreMatchState(key->state.data(), key->state.size());
        EXPECT_EQ(matchStateDigest(), digests[key->step]) << "the keyframe before " << step;
    }
}

} // namespace
